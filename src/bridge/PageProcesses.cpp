#include "bridge/PageProcesses.hpp"

#include <malloc.h>

#include <chrono>

#include <webkit/webkit.h>

#include "core/MainQueue.hpp"

namespace tavrin {

WebKitWebContext* PageProcesses::context() {
    static WebKitWebContext* const made = [] {
        // WebKit sizes a context's cache of spare web processes when the context is made, from
        // the cache model in force then (a setting of the whole process): the browser model
        // keeps closed pages' processes for minutes, the document-browser one keeps none. The
        // default context is made before the model can be set, so the pages get one of their
        // own, made after.
        webkit_web_context_set_cache_model(webkit_web_context_get_default(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
        WebKitWebContext* context = webkit_web_context_new();
        webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
        return context;
    }();
    return made;
}

void PageProcesses::pageClosed() {
    // The window of a closed page, its widgets and the web view go over the next few turns of
    // the main loop: the heap is trimmed once they have.
    static sigc::connection pending;
    pending.disconnect();
    pending = MainQueue::after(std::chrono::milliseconds(1000), [] { malloc_trim(0); });
}

}  // namespace tavrin
