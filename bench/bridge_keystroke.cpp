// Round trip of a keystroke in the Gemini prompt field to the C++ input handler: a real X key
// event (XTest) goes through GTK and WebKit into the page, the page's input listener posts its
// message, and the clock stops when the handler has it. Prints p50 and p99 over the keys, beside
// a bare WebKitGTK page on the same input path: the same fixture page in a plain web view whose
// only script posts a message on each input (goal: our p99 at most 1.1 times the bare page's).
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
#include <functional>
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

// One page to type into: its view, its window and how many inputs its handler has seen.
struct TypingTarget {
    WebKitWebView* view = nullptr;
    Gtk::Window* window = nullptr;
    std::function<int()> inputs;
    std::function<void(std::function<void()>)> focusPrompt;
};

struct Figures {
    std::vector<double> samples;
    bool realKeys = false;
};

const std::string field = "document.querySelector('.ql-editor[contenteditable=\"true\"]')";

// Types `keys` keys into the target's prompt field, `gap` apart; the round trip of each.
std::optional<Figures> typeInto(const TypingTarget& target, int keys, milliseconds gap) {
    auto* view = target.view;
    Display* display = nullptr;
    if (auto* gdkDisplay = gdk_display_get_default(); GDK_IS_X11_DISPLAY(gdkDisplay)) {
        display = gdk_x11_display_get_xdisplay(gdkDisplay);
    }
    FakeKeyEvent fakeKey = nullptr;
    if (void* xtest = display ? dlopen("libXtst.so.6", RTLD_NOW) : nullptr) {
        fakeKey = reinterpret_cast<FakeKeyEvent>(dlsym(xtest, "XTestFakeKeyEvent"));
    }
    if (display && fakeKey) {
        auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(target.window->gobj())));
        XRaiseWindow(display, xid);
        XSetInputFocus(display, xid, RevertToParent, CurrentTime);
        XFlush(display);
    }
    bool focused = false;
    target.focusPrompt([&] { focused = true; });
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
        const int before = target.inputs();
        const auto start = steady_clock::now();
        pressKey();
        if (!tavrin::testing::runMainLoopUntil([&] { return target.inputs() > before; }, 5s)) return std::nullopt;
        return duration<double, std::milli>(steady_clock::now() - start).count();
    };

    // Warm-up, and a check that real keys reach the page at all.
    Figures figures;
    figures.realKeys = fakeKey != nullptr;
    for (int i = 0; i < 20; ++i) {
        if (!oneKey()) {
            if (!figures.realKeys) {
                std::cerr << "Key events do not reach the page" << std::endl;
                return std::nullopt;
            }
            std::cout << "XTest keys do not reach the page; using script-dispatched key events" << std::endl;
            figures.realKeys = false;
            fakeKey = nullptr;
            i = -1;
        }
    }

    figures.samples.reserve(static_cast<size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        if (i % 100 == 0) {
            // A prompt of a realistic length: start over every 100 characters.
            run(view, field + ".innerHTML = '<p><br></p>'; " + field + ".focus(); true");
        }
        tavrin::testing::runMainLoopFor(gap);
        auto sample = oneKey();
        if (!sample) {
            std::cerr << "Lost a key after " << i << " keys" << std::endl;
            return std::nullopt;
        }
        figures.samples.push_back(*sample);
    }
    return figures;
}

void print(const char* name, const Figures& figures, int gapMilliseconds) {
    double total = 0;
    for (double s : figures.samples) total += s;
    std::printf(
        "%-10s keystroke round trip (%s, %zu keys, %d ms apart): p50 %.3f ms, p99 %.3f ms, max %.3f ms, "
        "mean %.3f ms\n",
        name, figures.realKeys ? "XTest key events" : "script-dispatched events", figures.samples.size(),
        gapMilliseconds, percentile(figures.samples, 0.50), percentile(figures.samples, 0.99),
        *std::max_element(figures.samples.begin(), figures.samples.end()),
        total / static_cast<double>(figures.samples.size()));
}

// The bare page's only script: a message on each input in the prompt field.
constexpr const char* bareListener = R"(
document.addEventListener('input', (event) => {
  if (event.target.closest && event.target.closest('.ql-editor'))
    window.webkit.messageHandlers.bare.postMessage(event.target.innerText.length);
}, true);
)";

void countMessage(WebKitUserContentManager*, JSCValue*, gpointer counter) { ++*static_cast<int*>(counter); }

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
    const auto gap = milliseconds(gapMilliseconds);

    // Ours: the page host with the bridge's scripts and the input handler.
    std::optional<Figures> ours;
    {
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
        auto* view = host.webView();
        if (!tavrin::testing::runMainLoopUntil(
                [&] { return run(view, "Boolean(" + field + " && " + field + "._tavrinInputListener)").isTrue(); },
                60s)) {
            std::cerr << "The page did not get its input listener" << std::endl;
            return 1;
        }
        ours = typeInto({view, &window, [&] { return handler->inputs; },
                         [&](std::function<void()> done) { store->focusPrompt(std::move(done)); }},
                        keys, gap);
        window.unset_child();
    }
    if (!ours) return 1;

    // The bare page: a plain web view, the same page, one listener.
    std::optional<Figures> bare;
    {
        int inputs = 0;
        WebKitUserContentManager* content = webkit_user_content_manager_new();
        webkit_user_content_manager_register_script_message_handler(content, "bare", nullptr);
        g_signal_connect(content, "script-message-received::bare", G_CALLBACK(countMessage), &inputs);
        WebKitUserScript* script = webkit_user_script_new(bareListener, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
        auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
        g_object_unref(content);
        Gtk::Window window;
        window.set_default_size(800, 600);
        gtk_window_set_child(window.gobj(), GTK_WIDGET(view));
        window.present();
        webkit_web_view_load_uri(view, tavrin::testing::FixtureServer::url("/").c_str());
        if (!tavrin::testing::runMainLoopUntil([&] { return run(view, "Boolean(" + field + ")").isTrue(); }, 60s)) {
            std::cerr << "The bare page did not load" << std::endl;
            return 1;
        }
        bare = typeInto({view, &window, [&] { return inputs; },
                         [&](std::function<void()> done) {
                             tavrin::ScriptEvaluator::evaluateJavaScript(
                                 view, field + ".focus(); true",
                                 [done = std::move(done)](tavrin::ScriptResult) { done(); });
                         }},
                        keys, gap);
        gtk_window_set_child(window.gobj(), nullptr);
    }
    if (!bare) return 1;

    print("tavrin", *ours, gapMilliseconds);
    print("bare page", *bare, gapMilliseconds);
    std::printf("p99 %.2fx the bare page (goal: at most 1.1x)\n",
                percentile(ours->samples, 0.99) / percentile(bare->samples, 0.99));
    return 0;
}
