// Round trip of a keystroke in the Gemini prompt field to the C++ input handler: a real X key
// event (XTest) goes through GTK and WebKit into the page, the page's input listener posts its
// message, and the clock stops when the handler has it. Prints p50 and p99 over the keys.
// Goal: p99 under 5 ms.
//
//   bridge_keystroke [--keys N] [--gap MS]   (defaults: 1000 keys, 30 ms between keys, about
//                                             a fast typist; the page repaints in between)
//
// Needs an X display (xvfb-run). Without XTest it falls back to key events dispatched by a
// page script, and says so.

#include <dlfcn.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>
// X11 after gtkmm: Xlib's macros clash with glibmm names.
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/PageInputHandler.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "bridge/WebViewHost.hpp"
#include "bridge/WebViewStore.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

class CountingHandler : public tavrin::PageInputHandler {
public:
    int inputs = 0;
    bool isShowing() const override { return false; }
    void processInput(const std::string&, int, bool) override { ++inputs; }
    void handleKey(const std::string&, int, const std::string&) override {}
};

using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);

tavrin::ScriptResult run(WebKitWebView* view, const std::string& script) {
    std::optional<tavrin::ScriptResult> answer;
    tavrin::ScriptEvaluator::evaluateJavaScript(view, script, [&](tavrin::ScriptResult r) { answer = r; });
    tavrin::testing::runMainLoopUntil([&] { return answer.has_value(); }, 30s);
    return answer.value_or(tavrin::ScriptResult{nullptr, std::string("timed out")});
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(std::max(0.0, std::ceil(p * static_cast<double>(values.size())) - 1));
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char* argv[]) {
    int keys = 1000;
    int gapMilliseconds = 30;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--keys") keys = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--gap") gapMilliseconds = std::max(0, std::atoi(argv[i + 1]));
    }
    tavrin::testing::TempXdg xdg;
    g_log_set_writer_func(
        [](GLogLevelFlags level, const GLogField* fields, gsize n, gpointer) {
            // Keep the figures readable: the program's info lines stay out.
            if (level & (G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_INFO | G_LOG_LEVEL_MESSAGE)) return G_LOG_WRITER_HANDLED;
            return g_log_writer_standard_streams(level, fields, n, nullptr);
        },
        nullptr, nullptr);
    gtk_init();
    Gtk::init_gtkmm_internals();
    tavrin::testing::FixtureServer server;

    auto store = tavrin::WebViewStore::create();
    auto handler = std::make_shared<CountingHandler>();
    tavrin::WebView description;
    description.url = tavrin::testing::FixtureServer::url("/");
    description.store = store;
    description.autocompleteManager = handler;
    tavrin::WebViewHost host(std::move(description));
    host.coordinator().inputListenerDelay = 10ms;
    Gtk::Window window;
    window.set_default_size(800, 600);
    window.set_child(host.widget());
    window.present();

    const std::string field = "document.querySelector('.ql-editor[contenteditable=\"true\"]')";
    auto* view = host.webView();
    if (!tavrin::testing::runMainLoopUntil(
            [&] { return run(view, "Boolean(" + field + " && " + field + "._tavrinInputListener)").isTrue(); }, 60s)) {
        std::cerr << "The page did not get its input listener" << std::endl;
        return 1;
    }

    Display* display = nullptr;
    if (auto* gdkDisplay = gdk_display_get_default(); GDK_IS_X11_DISPLAY(gdkDisplay)) {
        display = gdk_x11_display_get_xdisplay(gdkDisplay);
    }
    FakeKeyEvent fakeKey = nullptr;
    if (void* xtest = display ? dlopen("libXtst.so.6", RTLD_NOW) : nullptr) {
        fakeKey = reinterpret_cast<FakeKeyEvent>(dlsym(xtest, "XTestFakeKeyEvent"));
    }
    if (display && fakeKey) {
        auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window.gobj())));
        XRaiseWindow(display, xid);
        XSetInputFocus(display, xid, RevertToParent, CurrentTime);
        XFlush(display);
    }
    bool focused = false;
    store->focusPrompt([&] { focused = true; });
    tavrin::testing::runMainLoopUntil([&] { return focused; }, 30s);
    tavrin::testing::runMainLoopUntil(
        [&] { return run(view, "document.hasFocus() && document.activeElement === " + field).isTrue(); }, 10s);

    const KeyCode keycode = display ? XKeysymToKeycode(display, XK_a) : 0;
    auto pressKey = [&]() {
        if (fakeKey) {
            fakeKey(display, keycode, True, 0);
            fakeKey(display, keycode, False, 0);
            XFlush(display);
        } else {
            tavrin::ScriptEvaluator::evaluateJavaScript(
                view,
                "(function(){ const f = " + field + "; f.dispatchEvent(new InputEvent('input', {data: 'a'})); })()",
                [](tavrin::ScriptResult) {});
        }
    };
    auto oneKey = [&]() -> std::optional<double> {
        const int before = handler->inputs;
        const auto start = steady_clock::now();
        pressKey();
        if (!tavrin::testing::runMainLoopUntil([&] { return handler->inputs > before; }, 5s)) return std::nullopt;
        return duration<double, std::milli>(steady_clock::now() - start).count();
    };

    // Warm-up, and a check that real keys reach the page at all.
    bool realKeys = fakeKey != nullptr;
    for (int i = 0; i < 20; ++i) {
        if (!oneKey()) {
            if (!realKeys) {
                std::cerr << "Key events do not reach the page" << std::endl;
                return 1;
            }
            std::cout << "XTest keys do not reach the page; using script-dispatched key events" << std::endl;
            realKeys = false;
            fakeKey = nullptr;
            i = -1;
        }
    }

    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        if (i % 100 == 0) {
            // A prompt of a realistic length: start over every 100 characters.
            run(view, field + ".innerHTML = '<p><br></p>'; " + field + ".focus(); true");
        }
        tavrin::testing::runMainLoopFor(milliseconds(gapMilliseconds));
        auto sample = oneKey();
        if (!sample) {
            std::cerr << "Lost a key after " << i << " keys" << std::endl;
            return 1;
        }
        samples.push_back(*sample);
    }
    double total = 0;
    for (double s : samples) total += s;
    std::printf(
        "keystroke round trip (%s, %d keys, %d ms apart): p50 %.3f ms, p99 %.3f ms, max %.3f ms, mean %.3f ms "
        "(goal: p99 < 5 ms)\n",
        realKeys ? "XTest key events" : "script-dispatched events", keys, gapMilliseconds, percentile(samples, 0.50),
        percentile(samples, 0.99), *std::max_element(samples.begin(), samples.end()),
        total / static_cast<double>(samples.size()));
    window.unset_child();
    return 0;
}
