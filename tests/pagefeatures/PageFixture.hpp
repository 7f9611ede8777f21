#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/window.h>
#include <nlohmann/json.hpp>

#include "bridge/ScriptResult.hpp"
#include "bridge/WebViewHost.hpp"
#include "bridge/WebViewStore.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ToastManager.hpp"
#include "support/FixtureServer.hpp"
#include "support/TempXdg.hpp"

namespace tavrin::testing {

// A fresh home with the default profile's database (its gem sync installed), the loopback
// Gemini origin and, once `open` is called, one fixture page in a real web view in a window.
class PageFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A page in a web view of its own, in a window of its own.
    struct PageWindow {
        std::unique_ptr<WebViewHost> host;
        std::unique_ptr<Gtk::Window> window;
        // Takes the page out of its window and lets the window go, as closing it does.
        void close();
    };
    // Shows the page at `path` in a new window with `store`; the web view hands its ready
    // reports (one at creation, one after each load) to `onReady`.
    static PageWindow show(const std::string& path, std::shared_ptr<WebViewStore> store,
                           std::function<void(WebKitWebView*)> onReady);

    // Shows the page at `path` and waits for its first finished load.
    void open(const std::string& path);
    // Loads another page in the same web view and waits for it.
    void navigate(const std::string& path);
    WebKitWebView* webView() const { return host->webView(); }
    // Runs a script in the page and waits for its answer.
    ScriptResult run(const std::string& script);
    nlohmann::json eval(const std::string& script);
    // Waits (generously) for `done`, running the main loop.
    static bool waitFor(const std::function<bool()>& done);
    // Titles of the toasts shown so far.
    std::vector<std::string> toastTitles() const;

    TempXdg xdg;
    FixtureServer server;
    std::shared_ptr<DatabaseManager> database;
    std::shared_ptr<ToastManager> toasts = std::make_shared<ToastManager>();
    std::shared_ptr<WebViewStore> store;
    std::unique_ptr<WebViewHost> host;
    std::unique_ptr<Gtk::Window> window;
    int readyCount = 0;
};

}  // namespace tavrin::testing
