#pragma once

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <iostream>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "core/UserDefaults.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileListReader.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "support/AccessibilityTree.hpp"
#include "support/BusHarness.hpp"
#include "support/DiagnosticLog.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"
#include "support/WindowManager.hpp"
#include "support/XSession.hpp"

namespace tavrin {

using testing::diagnosticLog;

// The profiles as the program last stored them in its settings file.
inline std::vector<ProfileRecord> storedProfiles(const std::filesystem::path& settingsFile) {
    UserDefaults defaults(settingsFile);
    auto data = defaults.dataForKey(ProfileManager::userDefaultsKey);
    if (!data) return {};
    return ProfileListReader::read(std::string_view(reinterpret_cast<const char*>(data->data()), data->size())).records;
}

// The real program in a home of its own, with the loopback Gemini origin, a tray host on the
// private bus and a window manager (metacity) on the display, so that focus, stacking and
// placement behave as on a desktop.
class TavrinProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(windowManager_.running()) << "metacity is needed on the test display";
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }
    void TearDown() override {
        quit();
        if (HasFailure()) {
            std::cerr << "The program's standard error:\n" << errorOutput();
            std::cerr << "The program's log:\n" << diagnosticLog(home_.appData() / "Logs");
        }
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    // Ctrl+Shift+P, then Down and Return: the picker switches to the other profile.
    void switchProfileWithThePicker() {
        focusPresentation();
        testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Switch Profile$").empty(); },
                                              std::chrono::seconds(30)));
        testing::runCommand({"xdotool", "windowfocus", "--sync", testing::windowsNamed("^Switch Profile$").front()});
        testing::runCommand({"xdotool", "key", "Down"});
        testing::runCommand({"xdotool", "key", "Return"});
    }

    // Starts the program; `environment` adds or replaces variables of its environment (an empty
    // value takes the variable away). What it writes to its standard error goes to a file
    // (errorOutput()), shown when the test fails.
    void launch(const std::map<std::string, std::string>& environment = {}) {
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
        for (const auto& [name, value] : environment) {
            if (value.empty()) {
                g_subprocess_launcher_unsetenv(launcher, name.c_str());
            } else {
                g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
            }
        }
        g_subprocess_launcher_set_stderr_file_path(launcher, (home_.root() / "stderr.txt").c_str());
        GError* error = nullptr;
        process_ = g_subprocess_launcher_spawn(launcher, &error, TAVRIN_BINARY, nullptr);
        g_object_unref(launcher);
        ASSERT_NE(process_, nullptr) << (error ? error->message : "");
    }

    // What the program wrote to its standard error.
    std::string errorOutput() const {
        std::ifstream in(home_.root() / "stderr.txt");
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }

    // Once its tray item is registered and its menu-bar page has loaded.
    void waitUntilReady() {
        ASSERT_TRUE(
            testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(
            testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, std::chrono::seconds(60)));
        ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));
    }

    // A click on the entry of the tray item's menu labelled `label`: a top-level one, else one
    // in a submenu (a workspace, gem or bookmark).
    void clickTrayMenuItem(const std::string& label) {
        const std::string service = bus_.registeredItems().back();
        GVariant* reply = bus_.call(service, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                    g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
        ASSERT_NE(reply, nullptr);
        guint32 revision = 0;
        GVariant* root = nullptr;
        g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
        int id = -1;
        for (int depth = 1; depth <= 2 && id < 0; ++depth) id = trayMenuItemId(root, label, depth);
        g_variant_unref(root);
        g_variant_unref(reply);
        ASSERT_GE(id, 0) << "no menu entry " << label;
        GVariant* clicked = bus_.call(service, "/MenuBar", "com.canonical.dbusmenu", "Event",
                                      g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
        ASSERT_NE(clicked, nullptr);
        g_variant_unref(clicked);
    }

    // The id of the first dbusmenu entry labelled `label` `depth` levels below `node`, or -1.
    static int trayMenuItemId(GVariant* node, const std::string& label, int depth) {
        int childId = 0;
        GVariant* properties = nullptr;
        GVariant* children = nullptr;
        g_variant_get(node, "(i@a{sv}@av)", &childId, &properties, &children);
        int id = -1;
        const gchar* text = nullptr;
        if (depth == 0) {
            if (g_variant_lookup(properties, "label", "&s", &text) && label == text) id = childId;
        } else {
            for (gsize i = 0; i < g_variant_n_children(children) && id < 0; ++i) {
                GVariant* boxed = g_variant_get_child_value(children, i);
                GVariant* child = g_variant_get_variant(boxed);
                id = trayMenuItemId(child, label, depth - 1);
                g_variant_unref(child);
                g_variant_unref(boxed);
            }
        }
        g_variant_unref(properties);
        g_variant_unref(children);
        return id;
    }

    void quit() {
        if (!process_) return;
        g_subprocess_send_signal(process_, SIGTERM);
        g_subprocess_wait(process_, nullptr, nullptr);
        g_object_unref(process_);
        process_ = nullptr;
    }

    // How often the running program has logged `line` so far.
    int logCount(const std::string& line) {
        const std::string text = diagnosticLog(home_.appData() / "Logs");
        int count = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++count;
        return count;
    }
    bool waitForLogCount(const std::string& line, int count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        return testing::runMainLoopUntil([&] { return logCount(line) >= count; }, timeout);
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

    // Shows the presentation from the tray unless it is up or on its way: a second press while
    // it appears would hide it again.
    void showPresentation() {
        if (!testing::runMainLoopUntil([] { return !testing::windowsNamed("^Tavrin$").empty(); },
                                       std::chrono::seconds(5)))
            activate();
    }

    // Starts the program, waits for its tray item and page, and shows the presentation from the tray.
    void launchAndShow() {
        launch();
        waitUntilReady();
        activate();
        ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    }

    // Ctrl+K in the presentation, `text` typed into the palette, then Return on what it found.
    void runFromPalette(const std::string& text) {
        focusPresentation();
        const int opened = logCount("[CommandPalette] Loaded");
        testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+k"});
        ASSERT_TRUE(waitForLogCount("[CommandPalette] Loaded", opened + 1));
        testing::runCommand({"xdotool", "type", "--delay", "30", text});
        testing::runMainLoopFor(std::chrono::milliseconds(300));
        testing::runCommand({"xdotool", "key", "Return"});
    }

    // Presses `key` in the presentation until `done` holds, at most `presses` times: a key
    // that came before the window had the keyboard is lost, as it would be for a user.
    bool pressInPresentationUntil(const std::string& key, const std::function<bool()>& done, int presses = 3) {
        for (int i = 0; i < presses; ++i) {
            focusPresentation();
            testing::runCommand({"xdotool", "key", "--clearmodifiers", key});
            if (testing::runMainLoopUntil(done, std::chrono::seconds(15))) return true;
        }
        return false;
    }

    // Gives the presentation the keyboard.
    void focusPresentation() {
        std::vector<std::string> ids;
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(ids = testing::windowsNamed("^Tavrin$")).empty(); },
                                              std::chrono::seconds(30)));
        testing::runCommand({"xdotool", "windowfocus", "--sync", ids.front()});
    }

    // Runs `tavrin` again, as a user does from the launcher: the running one opens a main window
    // (with `option` "--toggle": the running one shows or hides its presentation).
    void launchAgain(const char* option = nullptr) {
        GError* error = nullptr;
        GSubprocess* again = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, TAVRIN_BINARY, option, nullptr);
        ASSERT_NE(again, nullptr) << (error ? error->message : "");
        g_subprocess_wait(again, nullptr, nullptr);
        g_object_unref(again);
    }

    // One value read from the default profile's database as the running program left it.
    std::vector<std::string> column(const std::string& query) {
        std::vector<std::string> values;
        try {
            SQLite::Database db((home_.appData() / "db.sqlite").string(), SQLite::OPEN_READONLY);
            db.setBusyTimeout(2000);
            SQLite::Statement statement(db, query);
            while (statement.executeStep()) values.push_back(statement.getColumn(0).getString());
        } catch (const std::exception&) {
            values.clear();
        }
        return values;
    }

    // Presses a control ({"click", window, name}), types into a window's focused text field
    // ({"type", window, text}) or a named one ({"fill", window, field, text}) through the
    // accessibility tree, once it is there (20 seconds at most).
    bool accessibility(const std::vector<std::string>& arguments) {
        using testing::AccessibilityTree;
        const auto& command = arguments.empty() ? std::string() : arguments[0];
        const bool done = testing::runMainLoopUntil(
            [&] {
                if (command == "click" && arguments.size() == 3)
                    return AccessibilityTree::click(arguments[1], arguments[2]);
                if (command == "type" && arguments.size() == 3)
                    return AccessibilityTree::type(arguments[1], arguments[2]);
                if (command == "fill" && arguments.size() == 4)
                    return AccessibilityTree::fill(arguments[1], arguments[2], arguments[3]);
                return false;
            },
            std::chrono::seconds(20));
        if (!done) {
            std::cerr << "Could not";
            for (const auto& argument : arguments) std::cerr << " \"" << argument << "\"";
            std::cerr << ":\n" << AccessibilityTree::dump(".*");
        }
        return done;
    }

    // Opens the export sheet of the open conversation as a user does: Ctrl+E, then the format
    // by its key (Alt+P, Alt+J).
    void openExportSheet(const std::string& formatKey) {
        // The presentation may have closed while the save dialog had the focus: bring it back.
        if (!testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Tavrin$").empty(); },
                                       std::chrono::seconds(5)))
            activate();
        focusPresentation();
        testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+e"});
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Export Conversation$").empty(); },
                                              std::chrono::seconds(30)));
        testing::runCommand(
            {"xdotool", "windowfocus", "--sync", testing::windowsNamed("^Export Conversation$").front()});
        testing::runCommand({"xdotool", "key", "--clearmodifiers", formatKey});
    }

    // Starts an export of the open conversation as a user does: openExportSheet, then Save in
    // the sheet.
    void startExport(const std::string& formatKey) {
        ASSERT_NO_FATAL_FAILURE(openExportSheet(formatKey));
        ASSERT_TRUE(accessibility({"click", "Export Conversation", "Save"}));
    }

    // Once the sheet has closed and the export has read the page: the file's name in the save
    // dialog, and Save there.
    void saveExportAs(const std::filesystem::path& file) {
        ASSERT_TRUE(waitForLog("Showing save dialog with ", std::chrono::seconds(120)));
        ASSERT_TRUE(accessibility({"type", "Export Conversation", file.string()}));
        ASSERT_TRUE(accessibility({"click", "Export Conversation", "Save"}));
    }

    // Exports the open conversation as a user does: startExport, then saveExportAs.
    void exportConversation(const std::string& formatKey, const std::filesystem::path& file) {
        ASSERT_NO_FATAL_FAILURE(startExport(formatKey));
        ASSERT_NO_FATAL_FAILURE(saveExportAs(file));
    }

    testing::TempXdg home_;
    testing::FixtureServer server_;
    testing::BusHarness bus_;
    testing::WindowManager windowManager_;
    GSubprocess* process_ = nullptr;
};

class EndToEndTest : public TavrinProcessTest {
protected:
    void SetUp() override {
        TavrinProcessTest::SetUp();
        // A returning user with diagnostic logging on.
        UserDefaults::standard().setBool("hasSeenOnboarding", true);
        UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
    }
};

// A returning user with a second profile, "Work".
class SettingsEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        testing::sharedProfiles().createProfile("Work", "briefcase.fill");
    }
};

}  // namespace tavrin
