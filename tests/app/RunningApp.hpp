#pragma once

#include <gio/gio.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/BusHarness.hpp"
#include "support/FixtureServer.hpp"
#include "support/TempXdg.hpp"
#include "support/XSession.hpp"
#include "support/WindowManager.hpp"

namespace tavrin::testing {

// Whether some accessible object of a running program shows `text` in its name (read
// through the accessibility tree, as a screen reader would), within `timeout`.
bool accessibleTextShown(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The real `tavrin` of a returning user (onboarding done, diagnostic logging on, a second
// profile), with a private home, the loopback Gemini site and a tray host on the session bus.
// A window manager runs on the display, as on a desktop. Each test talks to the program only
// as a user does: keys, the tray, the accessibility tree, what it writes.
class RunningAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program; `environment` adds or replaces variables of its environment.
    void launch(const std::map<std::string, std::string>& environment = {});
    // Everything the program wrote to its diagnostic log files so far.
    std::string diagnosticLog() const;
    int logCount(const std::string& line) const;
    bool waitForLog(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Once its tray item is registered and its menu-bar page has loaded.
    void waitUntilReady();
    // A click on the tray item.
    void activate();
    // A click on the entry of the tray item's menu labelled `label` (top level).
    void clickTrayMenuItem(const std::string& label);
    // Gives the presentation the keyboard.
    void focusPresentation();
    // What the program wrote to its standard error.
    std::string errorOutput() const;

    TempXdg home_;
    FixtureServer server_;
    BusHarness bus_;
    WindowManager windowManager_;
    GSubprocess* process_ = nullptr;
};

}  // namespace tavrin::testing
