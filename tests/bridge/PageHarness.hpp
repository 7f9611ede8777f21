#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/window.h>
#include <nlohmann/json.hpp>

#include "bridge/PageInputHandler.hpp"
#include "bridge/ScriptResult.hpp"
#include "bridge/WebViewHost.hpp"
#include "bridge/WebViewStore.hpp"
#include "support/FixtureServer.hpp"
#include "support/TempXdg.hpp"

namespace tavrin::testing {

// Records what the page's typing delivered to the autocompletion.
class RecordingInputHandler : public PageInputHandler {
public:
    struct Input {
        std::string fullText;
        int cursorPosition;
        bool isAtLineStart;
    };
    struct Key {
        std::string key;
        int cursorPosition;
        std::string fullText;
    };
    bool showing = true;
    std::vector<Input> inputs;
    std::vector<Key> keys;

    bool isShowing() const override { return showing; }
    void processInput(const std::string& fullText, int cursorPosition, bool isAtLineStart) override {
        inputs.push_back({fullText, cursorPosition, isAtLineStart});
    }
    void handleKey(const std::string& key, int cursorPosition, const std::string& fullText) override {
        keys.push_back({key, cursorPosition, fullText});
    }
};

// One fixture page in a real web view inside a window, with a fresh XDG home and the loopback
// Gemini origin. Post-load scripts run after short delays.
class PageHarness {
public:
    explicit PageHarness(const std::string& path = "/");
    ~PageHarness();

    std::shared_ptr<WebViewStore> store;
    std::shared_ptr<RecordingInputHandler> input = std::make_shared<RecordingInputHandler>();
    std::unique_ptr<WebViewHost> host;
    int readyCount = 0;
    int sidebarToggles = 0;
    int focusRequests = 0;
    std::vector<std::string> openedInBrowser;

    // Waits for the next finished load (readyCount passing `count`).
    bool waitForReady(int count);
    // Waits until the post-load input listener has been attached `times` times in all.
    bool waitForListener(int times = 1);
    // Runs a script and waits for its answer.
    ScriptResult run(const std::string& script);
    nlohmann::json eval(const std::string& script);
    // Waits until every message the page posted so far has arrived.
    bool flushMessages();
    // The page's current address.
    std::string uri() const;

    TempXdg xdg;
    FixtureServer server;
    Gtk::Window window;
};

}  // namespace tavrin::testing
