/*
 * Turns a hosted page into the Page values the library's gem-shortcut and bookmark rules take,
 * then hands those rules the profile's repositories and toasts. Without a web view the rules get
 * an empty optional; without a database only an error is logged.
 */
#include "bridge/PageShortcutActions.hpp"

#include <optional>

#include <webkit/webkit.h>

#include "bridge/GObjectRef.hpp"
#include "bridge/GemSyncManager.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "bridge/WebViewStore.hpp"
#include "library/BookmarkToggle.hpp"
#include "library/GemShortcutHandler.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/Logger.hpp"

namespace tavrin {

void PageShortcutActions::handleDigitShortcut(const std::string& key, const std::shared_ptr<WebViewStore>& store,
                                              const std::shared_ptr<DatabaseManager>& database,
                                              const std::shared_ptr<ToastManager>& toasts) {
    if (!database) {
        Logger::shared().error("Handling shortcut for Ctrl+" + key + ": no profile database");
        return;
    }
    std::optional<GemShortcutHandler::Page> target;
    if (WebKitWebView* page = store ? store->webView() : nullptr) {
        // The loader captures the GObjectRef from retain instead of the store, and makes, loads
        // and releases a fresh URI request each time it runs.
        auto held = GObjectRef<WebKitWebView>::retain(page);
        GemShortcutHandler::Page value;
        value.load = [held](const std::string& address) {
            WebKitURIRequest* request = webkit_uri_request_new(address.c_str());
            webkit_web_view_load_request(held.get(), request);
            g_object_unref(request);
        };
        // The sync request is built now for this view and only stored; GemShortcutHandler receives
        // it with the page.
        value.syncGems = GemSyncManager(database->gemRepository()).requestFor(page);
        target = std::move(value);
    }
    GemShortcutHandler::handleGemShortcut(key, target, database->gemRepository(), database->bookmarkedChatRepository(),
                                          toasts);
}

void PageShortcutActions::toggleBookmark(const std::shared_ptr<WebViewStore>& store,
                                         const std::shared_ptr<DatabaseManager>& database,
                                         const std::shared_ptr<ToastManager>& toasts,
                                         std::function<void(const std::string&, const std::string&)> rename,
                                         std::function<void(const std::string&)> organize) {
    if (!database) {
        Logger::shared().error("[toggleBookmark] No profile database");
        return;
    }
    std::optional<BookmarkToggle::Page> target;
    if (WebKitWebView* page = store ? store->webView() : nullptr) {
        // A view with no address yet gives an empty address rather than a null pointer.
        const char* uri = webkit_web_view_get_uri(page);
        BookmarkToggle::Page value;
        value.address = uri ? uri : "";
        auto held = GObjectRef<WebKitWebView>::retain(page);
        // The title is read from the page only when the toggle calls this, through a script run on
        // the retained view.
        value.conversationTitle = [held](BookmarkToggle::TitleCompletion done) {
            ScriptEvaluator::conversationTitle(held.get(), std::move(done));
        };
        target = std::move(value);
    }
    BookmarkToggle::toggleBookmark(target, database->bookmarkedChatRepository(), toasts, std::move(rename),
                                   std::move(organize));
}

}  // namespace tavrin
