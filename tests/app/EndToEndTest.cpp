#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/BusHarness.hpp"
#include "storage/ScrapedGem.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "core/UserDefaults.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Everything the running program wrote to its diagnostic log files so far.
std::string diagnosticLog(const fs::path& logs) {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(logs, error)) {
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        text += buffer.str();
    }
    return text;
}

// Runs a command to its end; its standard output.
std::string run(const std::vector<std::string>& argv) {
    std::vector<const char*> args;
    for (const auto& arg : argv) args.push_back(arg.c_str());
    args.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(args.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
    if (!process) {
        g_clear_error(&error);
        return {};
    }
    char* out = nullptr;
    g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, nullptr, nullptr);
    std::string result = out ? out : "";
    g_free(out);
    g_object_unref(process);
    return result;
}

std::vector<std::string> windowsNamed(const std::string& name) {
    std::vector<std::string> ids;
    std::istringstream lines(run({"xdotool", "search", "--onlyvisible", "--name", name}));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) ids.push_back(line);
    }
    return ids;
}

// The whole X screen as a PNG.
bool saveScreenshot(const fs::path& file) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    bool saved = false;
    if (image) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, attributes.width, attributes.height);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                unsigned long pixel = XGetPixel(image, x, y);
                guchar* out = pixels + y * stride + x * 3;
                out[0] = (pixel >> 16) & 0xff;
                out[1] = (pixel >> 8) & 0xff;
                out[2] = pixel & 0xff;
            }
        }
        saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", nullptr, nullptr);
        g_object_unref(pixbuf);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return saved;
}

class EndToEndTest : public ::testing::Test {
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

    // How often the running program has logged `line` so far.
    std::size_t logCount(const std::string& line) {
        const std::string text = diagnosticLog(home_.appData() / "Logs");
        std::size_t count = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++count;
        return count;
    }
    bool waitForLogCount(const std::string& line, std::size_t count, std::chrono::milliseconds timeout = 60s) {
        return testing::runMainLoopUntil([&] { return logCount(line) >= count; }, timeout);
    }

    bool waitForLog(const std::string& line, std::chrono::milliseconds timeout = 60s) {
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
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(ids = windowsNamed("^Tavrin$")).empty(); }, 30s));
        run({"xdotool", "windowfocus", "--sync", ids.front()});
    }

    testing::TempXdg home_;
    testing::FixtureServer server_;
    testing::BusHarness bus_;
    GSubprocess* process_ = nullptr;
};

TEST_F(EndToEndTest, TrayBringsUpThePageWithItsFooterShortcutsAndProfileSwitch) {
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));

    // The launch made the folders and the default profile's database.
    const auto data = home_.appData();
    for (const char* folder : {"Profiles", "SlashCommands", "Logs"}) EXPECT_TRUE(fs::is_directory(data / folder));
    EXPECT_TRUE(fs::exists(data / "db.sqlite"));

    // The menu-bar page loads at set-up, before it is first shown.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));

    // Activate on the tray item shows the presentation, which focuses the page's prompt field.
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    EXPECT_TRUE(waitForLog("Received focusPromptField notification"));
    if (!waitForLog("Prompt field focused successfully", 10s)) {
        // A page that was still loading at the first show: the next show focuses it.
        activate();
        activate();
    }
    EXPECT_TRUE(waitForLog("Prompt field focused successfully"));

    // In-app shortcuts reach their actions while the page has the focus.
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+e"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Export Conversation$").empty(); }, 30s));
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation-export-sheet.png");
    run({"xdotool", "key", "Escape"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Export Conversation$").empty(); }, 30s));
    EXPECT_FALSE(windowsNamed("^Tavrin$").empty());  // the presentation's own sheet did not hide it

    // Ctrl+Shift+P brings up the profile picker; Return switches to the other profile, which
    // rebuilds the presentation with its own page and the switch notice. (The export sheet
    // belonged to the presentation, which stays and takes the focus back; show it again should
    // the focus have gone elsewhere meanwhile.)
    if (windowsNamed("^Tavrin$").empty()) activate();
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Switch Profile$").empty(); }, 30s));
    run({"xdotool", "windowfocus", "--sync", windowsNamed("^Switch Profile$").front()});
    run({"xdotool", "key", "Return"});
    EXPECT_TRUE(waitForLog("Popover rebuilt with new content view"));
    EXPECT_TRUE(waitForLog("[AppDelegate] Profile switch shown in the presentation"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    testing::runMainLoopFor(1500ms);  // let the page paint for the artifact
    EXPECT_TRUE(saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation.png"));
}

TEST_F(EndToEndTest, PaletteRunsWhatTheUserPicksAndOpeningItIndexesDroppedPromptFiles) {
    // The user's library: a bookmark and a gem of the default profile.
    {
        auto database = DatabaseManager::forProfile(ProfileManager::shared().activeProfileId());
        BookmarkedChat chat;
        chat.conversationId = "0123456789abcdef";
        chat.title = "Quarterly planning notes";
        chat.url = "/app/0123456789abcdef";
        database->bookmarkedChatRepository().insert(chat);
        auto& gems = database->gemRepository();
        gems.dbQueue()->write([&](DatabaseConnection& db) { gems.sync(db, {{"0a1b2c3d4e5f", "Travel planner"}}); });
    }
    DatabaseManager::removeAllCachedForTesting();

    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));

    // A prompt file the user drops into the folder while the program runs.
    {
        std::ofstream prompt(home_.appData() / "SlashCommands" / "greet-team.txt");
        prompt << "Write a short greeting for the team.";
    }

    // Ctrl+K opens the palette over the page; typing narrows it; Return loads the bookmark.
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+k"});
    ASSERT_TRUE(waitForLog("[CommandPalette] Loaded"));
    EXPECT_TRUE(waitForLog("Added new slash command: greet-team"));
    run({"xdotool", "type", "--delay", "30", "quarterly"});
    EXPECT_TRUE(waitForLog("[CommandPalette] Showing 1 entries"));
    testing::runMainLoopFor(300ms);  // let the palette paint for the artifact
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "palette-narrowed.png");
    run({"xdotool", "key", "Return"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/app/0123456789abcdef") >= 1; }, 30s));
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "palette-bookmark.png");

    // With no other step, the dropped command is offered in the page's suggestions.
    const auto focused = logCount("Prompt field focused successfully");
    activate();
    activate();
    ASSERT_TRUE(waitForLogCount("Prompt field focused successfully", focused + 1));
    focusPresentation();
    run({"xdotool", "type", "--delay", "50", "/greet"});
    EXPECT_TRUE(waitForLog("[SlashAutocomplete] Filtered suggestions: 1"));
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "palette-slash-suggestions.png");

    // In a main window, Ctrl+Return on a gem opens it in a new panel.
    const auto before = windowsNamed("^Tavrin$");
    const auto pagesBefore = server_.requestCount("/");
    run({"xdotool", "key", "--clearmodifiers", "ctrl+n"});
    std::string mainWindow;
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            for (const auto& id : windowsNamed("^Tavrin$")) {
                if (std::find(before.begin(), before.end(), id) == before.end()) mainWindow = id;
            }
            return !mainWindow.empty();
        },
        30s));
    // The window's page has loaded and taken the focus it takes.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") > pagesBefore; }, 30s));
    testing::runMainLoopFor(1500ms);
    const auto loaded = logCount("[CommandPalette] Loaded");
    const auto narrowed = logCount("[CommandPalette] Showing 1 entries");
    run({"xdotool", "windowfocus", "--sync", mainWindow});
    run({"xdotool", "key", "--clearmodifiers", "ctrl+k"});
    ASSERT_TRUE(waitForLogCount("[CommandPalette] Loaded", loaded + 1));
    run({"xdotool", "type", "--delay", "30", "travel"});
    EXPECT_TRUE(waitForLogCount("[CommandPalette] Showing 1 entries", narrowed + 1));
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "palette-window.png");
    run({"xdotool", "key", "--clearmodifiers", "ctrl+Return"});
    EXPECT_TRUE(waitForLog("[SplitPanelViewModel] Panel added at index 1"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/gem/0a1b2c3d4e5f") >= 1; }, 30s));
    testing::runMainLoopFor(1000ms);
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "palette-new-panel.png");
}

}  // namespace
}  // namespace tavrin
