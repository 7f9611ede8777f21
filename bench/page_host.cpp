// A small demo host: one Gemini fixture page with the bridge, in a window, with buttons for
// the page handle's commands. It serves tests/fixtures/gemini on the loopback origin itself
// unless told otherwise.
//
//   page_host [--url URL] [--no-server] [--panel N]
//
// The memory benchmark starts it with --no-server and measures its process tree.

#include <gtkmm.h>
#include <webkit/webkit.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "bridge/PageInputHandler.hpp"
#include "bridge/WebViewHost.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/AppConstants.hpp"
#include "platform/graphics/RendererChoice.hpp"
#include "support/FixtureServer.hpp"
#include "support/TempXdg.hpp"

namespace {

// Prints what the page's typing delivers (lengths only, like the program's own log).
class PrintingInputHandler : public tavrin::PageInputHandler {
public:
    // Returns false on every call; this handler only prints and keeps no state.
    bool isShowing() const override { return false; }
    void processInput(const std::string& fullText, int cursorPosition, bool isAtLineStart) override {
        // Only the byte count of the text is printed, never the text itself; the caret is whatever
        // position the page reported.
        std::cout << "input: " << fullText.size() << " bytes, caret " << cursorPosition
                  << (isAtLineStart ? ", at line start" : "") << std::endl;
    }
    // The third argument is ignored.
    void handleKey(const std::string& key, int cursorPosition, const std::string&) override {
        std::cout << "key: " << key << " at " << cursorPosition << std::endl;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    // The renderer the program itself would choose on this display (cairo where GL is software).
    std::cout << tavrin::RendererChoice::applyBeforeGtkStarts() << std::endl;
    // The default is the Gemini home URL with a trailing slash; --url replaces the whole thing.
    std::string url = tavrin::geminiHomeURL + "/";
    bool serve = true;
    std::optional<int> panel;
    // Unknown arguments are skipped, and so is a value flag given as the last argument: a trailing
    // "--url" leaves the default URL in place.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--url" && i + 1 < argc) {
            url = argv[++i];
        } else if (arg == "--no-server") {
            serve = false;
        } else if (arg == "--panel" && i + 1 < argc) {
            // std::stoi stops at the first non-digit, so "--panel 3x" selects panel 3.
            panel = std::stoi(argv[++i]);
        }
    }

    // Declared first, so it is destroyed last, after the server, the application and the host.
    tavrin::testing::TempXdg xdg;
    std::unique_ptr<tavrin::testing::FixtureServer> server;
    // With --no-server the pointer stays null, and the URL must be served some other way.
    if (serve) server = std::make_unique<tavrin::testing::FixtureServer>();

    // NON_UNIQUE makes each run its own instance, so several hosts started together do not pass
    // their activation to the first one.
    auto app = Gtk::Application::create("org.tavrin.PageHost", Gio::Application::Flags::NON_UNIQUE);
    auto store = tavrin::WebViewStore::create();
    std::unique_ptr<tavrin::WebViewHost> host;
    std::unique_ptr<Gtk::Window> window;

    // Captures by reference; every captured local lives until main returns.
    app->signal_activate().connect([&]() {
        window = std::make_unique<Gtk::Window>();
        window->set_title("Tavrin page host");
        window->set_default_size(tavrin::floatingWindowWidth * 2, tavrin::floatingWindowHeight);

        tavrin::WebView description;
        description.url = url;
        description.store = store;
        // Left empty unless --panel was given.
        description.panelIndex = panel;
        description.autocompleteManager = std::make_shared<PrintingInputHandler>();
        description.onWebViewReady = [](WebKitWebView* view) {
            const char* uri = webkit_web_view_get_uri(view);
            std::cout << "ready: " << (uri ? uri : "(no page yet)") << std::endl;
        };
        description.onToggleSidebar = []() { std::cout << "sidebar toggled from the page" << std::endl; };
        description.onFocusRequested = []() { std::cout << "web view took the focus" << std::endl; };
        host = std::make_unique<tavrin::WebViewHost>(std::move(description));

        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
        auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        // The actions run only on a click, after host has been assigned below.
        auto addButton = [bar](const char* label, std::function<void()> action) {
            auto* button = Gtk::make_managed<Gtk::Button>(label);
            button->signal_clicked().connect(action);
            bar->append(*button);
        };
        addButton("Focus prompt", [&]() { store->focusPrompt(); });
        addButton("Insert prompt", [&]() { store->insertPrompt("Summarise this:\n<b>not bold</b> ${x}"); });
        addButton("Side menu", [&]() { store->toggleSideMenu(); });
        addButton("Full screen", [&]() { store->toggleFullscreen(); });
        addButton("Reload", [&]() { webkit_web_view_reload(host->webView()); });
        box->append(*bar);
        box->append(host->widget());
        window->set_child(*box);
        // Registering the window keeps run() going until the window closes.
        app->add_window(*window);
        window->present();
    });
    // Only the program name is passed, so GTK never sees --url and the other flags as unknown
    // options.
    const int status = app->run(1, argv);
    // Destroys the host while the window holding its widget still exists. Left to scope, the
    // window (declared later) would be destroyed first.
    host.reset();
    return status;
}
