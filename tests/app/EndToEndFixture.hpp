#pragma once

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/UserDefaults.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/BusHarness.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"
#include "support/XSession.hpp"

namespace tavrin {

// Everything the running program wrote to its diagnostic log files so far.
inline std::string diagnosticLog(const std::filesystem::path& logs) {
    std::string text;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(logs, error)) {
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        text += buffer.str();
    }
    return text;
}

// The end-to-end rig: the real program started in a home of its own, with the loopback Gemini
// origin, a tray host on the session bus, and its diagnostic log to read.
class SettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        DatabaseManager::removeAllCachedForTesting();
        ProfileManager::resetSharedForTesting();
        // A returning user with diagnostic logging on and a second profile.
        UserDefaults::standard().setBool("hasSeenOnboarding", true);
        UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
        ProfileManager::shared().createProfile("Work", "briefcase.fill");
    }
    void TearDown() override {
        if (process_) {
            g_subprocess_send_signal(process_, SIGTERM);
            g_subprocess_wait(process_, nullptr, nullptr);
            g_object_unref(process_);
        }
        DatabaseManager::removeAllCachedForTesting();
        ProfileManager::resetSharedForTesting();
    }

    void launch() {
        GError* error = nullptr;
        process_ = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, TAVRIN_BINARY, nullptr);
        ASSERT_NE(process_, nullptr) << (error ? error->message : "");
    }

    bool waitForLog(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        return testing::runMainLoopUntil(
            [&] { return diagnosticLog(home_.appData() / "Logs").find(line) != std::string::npos; }, timeout);
    }

    void activate() {
        GVariant* reply = bus_.call(bus_.registeredItems().back(), "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                    "Activate", g_variant_new("(ii)", 640, 24));
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    }

    // Gives the presentation the keyboard (there is no window manager on the test display).
    void focusPresentation() {
        std::vector<std::string> ids;
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(ids = testing::windowsNamed("^Tavrin$")).empty(); },
                                              std::chrono::seconds(30)));
        testing::runCommand({"xdotool", "windowfocus", "--sync", ids.front()});
    }

    testing::TempXdg home_;
    testing::FixtureServer server_;
    testing::BusHarness bus_;
    GSubprocess* process_ = nullptr;
};

}  // namespace tavrin
