// Round trip of a keystroke in the Gemini prompt field to the C++ input handler: a real X key
// event (XTest) goes through GTK and WebKit into the page, the page's input listener posts its
// message, and the clock stops when the handler has it. Prints p50 and p99 over the keys, beside
// a bare WebKitGTK page on the same input path: the same fixture page in a plain web view whose
// only script posts a message on each input (goal: our p99 at most 1.1 times the bare page's).
// The two pages take turns, 50 keys each.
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

// One page to type into: its view, its window, how many inputs its handler has seen, and how to
// focus its prompt field.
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

// Types into a target's prompt field with real key events where the display has XTest.
class Typist {
public:
    Typist() {
        if (auto* gdkDisplay = gdk_display_get_default(); GDK_IS_X11_DISPLAY(gdkDisplay)) {
            display_ = gdk_x11_display_get_xdisplay(gdkDisplay);
        }
        if (void* xtest = display_ ? dlopen("libXtst.so.6", RTLD_NOW) : nullptr) {
            fakeKey_ = reinterpret_cast<FakeKeyEvent>(dlsym(xtest, "XTestFakeKeyEvent"));
        }
        keycode_ = display_ ? XKeysymToKeycode(display_, XK_a) : 0;
    }
    bool realKeys() const { return fakeKey_ != nullptr; }

    // Brings the target's window and prompt field to the front with the focus; then a warm-up,
    // which also checks that real keys reach the page at all (else script-dispatched events).
    bool prepare(const TypingTarget& target) {
        focus(target);
        for (int i = 0; i < 20; ++i) {
            if (oneKey(target)) continue;
            if (!fakeKey_) {
                std::cerr << "Key events do not reach the page" << std::endl;
                return false;
            }
            std::cout << "XTest keys do not reach the page; using script-dispatched key events" << std::endl;
            fakeKey_ = nullptr;
            i = -1;
        }
        return true;
    }

    // `keys` keys into the target's prompt field, `gap` apart: the round trip of each.
    bool type(const TypingTarget& target, int keys, milliseconds gap, std::vector<double>& samples) {
        focus(target);
        for (int i = 0; i < keys; ++i) {
            if (i % 100 == 0) {
                // A prompt of a realistic length: start over every 100 characters.
                run(target.view, field + ".innerHTML = '<p><br></p>'; " + field + ".focus(); true");
            }
            tavrin::testing::runMainLoopFor(gap);
            auto sample = oneKey(target);
            if (!sample) {
                std::cerr << "Lost a key after " << samples.size() << " keys" << std::endl;
                return false;
            }
            samples.push_back(*sample);
        }
        return true;
    }

private:
    void focus(const TypingTarget& target) {
        if (display_ && fakeKey_) {
            auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(target.window->gobj())));
            XRaiseWindow(display_, xid);
            XSetInputFocus(display_, xid, RevertToParent, CurrentTime);
            XFlush(display_);
        }
        bool focused = false;
        target.focusPrompt([&] { focused = true; });
        tavrin::testing::runMainLoopUntil([&] { return focused; }, 30s);
        tavrin::testing::runMainLoopUntil(
            [&] { return run(target.view, "document.hasFocus() && document.activeElement === " + field).isTrue(); },
            10s);
    }

    void press(WebKitWebView* view) {
        if (fakeKey_) {
            fakeKey_(display_, keycode_, True, 0);
            fakeKey_(display_, keycode_, False, 0);
            XFlush(display_);
        } else {
            tavrin::ScriptEvaluator::evaluateJavaScript(
                view,
                "(function(){ const f = " + field + "; f.dispatchEvent(new InputEvent('input', {data: 'a'})); })()",
                [](tavrin::ScriptResult) {});
        }
    }

    std::optional<double> oneKey(const TypingTarget& target) {
        const int before = target.inputs();
        const auto start = steady_clock::now();
        press(target.view);
        if (!tavrin::testing::runMainLoopUntil([&] { return target.inputs() > before; }, 5s)) return std::nullopt;
        return duration<double, std::milli>(steady_clock::now() - start).count();
    }

    Display* display_ = nullptr;
    FakeKeyEvent fakeKey_ = nullptr;
    KeyCode keycode_ = 0;
};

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
    auto store = tavrin::WebViewStore::create();
    auto handler = std::make_shared<CountingHandler>();
    tavrin::WebView description;
    description.url = tavrin::testing::FixtureServer::url("/");
    description.store = store;
    description.autocompleteManager = handler;
    tavrin::WebViewHost host(std::move(description));
    host.coordinator().inputListenerDelay = 10ms;
    Gtk::Window ourWindow;
    ourWindow.set_default_size(800, 600);
    ourWindow.set_child(host.widget());
    ourWindow.present();
    auto* ourView = host.webView();
    if (!tavrin::testing::runMainLoopUntil(
            [&] { return run(ourView, "Boolean(" + field + " && " + field + "._tavrinInputListener)").isTrue(); },
            60s)) {
        std::cerr << "The page did not get its input listener" << std::endl;
        return 1;
    }
    const TypingTarget ours{ourView, &ourWindow, [&] { return handler->inputs; },
                            [&](std::function<void()> done) { store->focusPrompt(std::move(done)); }};

    // The bare page: a plain web view, the same page, one listener.
    int bareInputs = 0;
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content, "bare", nullptr);
    g_signal_connect(content, "script-message-received::bare", G_CALLBACK(countMessage), &bareInputs);
    WebKitUserScript* script = webkit_user_script_new(bareListener, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    auto* bareView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
    g_object_unref(content);
    Gtk::Window bareWindow;
    bareWindow.set_default_size(800, 600);
    gtk_window_set_child(bareWindow.gobj(), GTK_WIDGET(bareView));
    bareWindow.present();
    webkit_web_view_load_uri(bareView, tavrin::testing::FixtureServer::url("/").c_str());
    if (!tavrin::testing::runMainLoopUntil([&] { return run(bareView, "Boolean(" + field + ")").isTrue(); }, 60s)) {
        std::cerr << "The bare page did not load" << std::endl;
        return 1;
    }
    const TypingTarget bare{bareView, &bareWindow, [&] { return bareInputs; },
                            [&](std::function<void()> done) {
                                tavrin::ScriptEvaluator::evaluateJavaScript(
                                    bareView, field + ".focus(); true",
                                    [done = std::move(done)](tavrin::ScriptResult) { done(); });
                            }};

    // The two take turns, a block of keys each, so that whatever else the machine does falls
    // on both alike.
    Typist typist;
    if (!typist.prepare(ours) || !typist.prepare(bare)) return 1;
    Figures ourFigures;
    Figures bareFigures;
    constexpr int block = 50;
    for (int typed = 0; typed < keys; typed += block) {
        const int count = std::min(block, keys - typed);
        if (!typist.type(ours, count, gap, ourFigures.samples) || !typist.type(bare, count, gap, bareFigures.samples)) {
            return 1;
        }
    }
    ourFigures.realKeys = bareFigures.realKeys = typist.realKeys();
    ourWindow.unset_child();
    gtk_window_set_child(bareWindow.gobj(), nullptr);
    print("tavrin", ourFigures, gapMilliseconds);
    print("bare page", bareFigures, gapMilliseconds);
    std::printf("p99 %.2fx the bare page (goal: at most 1.1x)\n",
                percentile(ourFigures.samples, 0.99) / percentile(bareFigures.samples, 0.99));
    return 0;
}
