#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "support/BusHarness.hpp"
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

// The real program in a home of its own, with the loopback Gemini origin and a tray host on the
// private bus.
class TavrinProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        DatabaseManager::removeAllCachedForTesting();
        ProfileManager::resetSharedForTesting();
    }
    void TearDown() override {
        quit();
        DatabaseManager::removeAllCachedForTesting();
        ProfileManager::resetSharedForTesting();
    }

    void launch() {
        GError* error = nullptr;
        process_ = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, TAVRIN_BINARY, nullptr);
        ASSERT_NE(process_, nullptr) << (error ? error->message : "");
    }

    void quit() {
        if (!process_) return;
        g_subprocess_send_signal(process_, SIGTERM);
        g_subprocess_wait(process_, nullptr, nullptr);
        g_object_unref(process_);
        process_ = nullptr;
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

    // Runs `tavrin` again, as a user does from the launcher: the running one opens a main window.
    void launchAgain() {
        GError* error = nullptr;
        GSubprocess* again = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, TAVRIN_BINARY, nullptr);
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

    testing::TempXdg home_;
    testing::FixtureServer server_;
    testing::BusHarness bus_;
    GSubprocess* process_ = nullptr;
};

class EndToEndTest : public TavrinProcessTest {
protected:
    void SetUp() override {
        TavrinProcessTest::SetUp();
        // A returning user with diagnostic logging on and a second profile.
        UserDefaults::standard().setBool("hasSeenOnboarding", true);
        UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
        ProfileManager::shared().createProfile("Work", "briefcase.fill");
    }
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

TEST_F(EndToEndTest, GemsSyncIntoTheDefaultProfileAndAMainWindowsKeysReachThePage) {
    // A bookmark the user gave the key 1 earlier.
    {
        BookmarkedChat trip;
        trip.conversationId = "0123456789abcdef";
        trip.title = "Trip to Lisbon";
        trip.url = "/app/0123456789abcdef";
        trip.shortcutKey = "1";
        trip.dateBookmarked = std::chrono::system_clock::now();
        DatabaseManager::forProfile(ProfileManager::shared().defaultProfile().id)
            ->bookmarkedChatRepository()
            .insert(trip);
        DatabaseManager::removeAllCachedForTesting();
    }
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));

    // The menu-bar page's first sync stores the page's two gems in the default profile.
    EXPECT_TRUE(
        testing::runMainLoopUntil([&] { return column("SELECT title FROM gem ORDER BY title").size() == 2; }, 60s));
    EXPECT_EQ(column("SELECT title FROM gem ORDER BY title"),
              (std::vector<std::string>{"Code Helper", "Writing Coach"}));

    // A second start opens a main window; its keys act on its page.
    launchAgain();
    std::vector<std::string> windows;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(windows = windowsNamed("^Tavrin$")).empty(); }, 30s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    run({"xdotool", "windowfocus", "--sync", windows.front()});
    run({"xdotool", "key", "--clearmodifiers", "ctrl+1"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/app/0123456789abcdef") >= 1; }, 30s));

    // Ctrl+D on the open conversation takes its bookmark away, and a second press bookmarks it
    // again under the page's title.
    const auto bookmarks = [&] { return column("SELECT title FROM bookmarked_chat"); };
    testing::runMainLoopFor(1500ms);  // let the conversation finish loading
    run({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return bookmarks().empty(); }, 30s));
    run({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return bookmarks().size() == 1; }, 30s));
    EXPECT_EQ(bookmarks(), std::vector<std::string>{"Trip to Lisbon"});
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// A first launch in an empty home: the onboarding is walked with the keyboard; on its hot-key step
// the user records Ctrl+Alt+J, which from then on summons the presentation while Ctrl+Super+A no
// longer does, and pressing it passes the step. Completion is remembered: the next launch shows
// no onboarding, and the recorded hot key still works.
TEST_F(TavrinProcessTest, FirstLaunchWalksTheOnboardingAndTheRecordedHotKeyPassesItsTest) {
    const fs::path artifacts(TAVRIN_ARTIFACTS_DIR);
    launch();
    std::vector<std::string> onboarding;
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return !(onboarding = windowsNamed("^Welcome to Tavrin$")).empty(); }, 60s));
    const auto focusOnboarding = [&] {
        run({"xdotool", "windowfocus", "--sync", onboarding.front()});
        testing::runMainLoopFor(400ms);
    };
    const auto press = [](const std::string& keys) {
        run({"xdotool", "key", "--clearmodifiers", keys});
        testing::runMainLoopFor(800ms);
    };
    const auto presentationShown = [] { return !windowsNamed("^Tavrin$").empty(); };

    focusOnboarding();
    testing::runMainLoopFor(1s);  // let it paint for the artifact
    saveScreenshot(artifacts / "onboarding-welcome.png");
    press("Return");  // Next: permissions (granted on this desktop, so Next stays open)
    saveScreenshot(artifacts / "onboarding-permissions.png");
    press("Return");  // Next: the hot-key step, where the keyboard starts on "Customize"
    saveScreenshot(artifacts / "onboarding-hotkey.png");
    press("Return");  // Customize: the recorder listens
    press("ctrl+alt+j");
    saveScreenshot(artifacts / "onboarding-hotkey-recorded.png");

    // The old hot key is let go: nothing comes up, and the step still waits.
    run({"xdotool", "key", "ctrl+super+a"});
    testing::runMainLoopFor(1500ms);
    EXPECT_FALSE(presentationShown());

    // The recorded one brings up the presentation and passes the test.
    run({"xdotool", "key", "ctrl+alt+j"});
    ASSERT_TRUE(testing::runMainLoopUntil(presentationShown, 30s));
    focusOnboarding();
    saveScreenshot(artifacts / "onboarding-hotkey-passed.png");
    press("Return");  // Next: the closing step
    saveScreenshot(artifacts / "onboarding-completion.png");
    press("Return");  // Get Started
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Welcome to Tavrin$").empty(); }, 30s));
    const fs::path defaults = home_.appConfig() / "defaults.ini";
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] { return fileText(defaults).find("hasSeenOnboarding=true") != std::string::npos; }, 10s));
    const std::string stored = fileText(defaults);
    EXPECT_NE(stored.find("globalHotkeyCarbonKeyCode=38"), std::string::npos) << stored;
    EXPECT_NE(stored.find("globalHotkeyCarbonModifiers=6144"), std::string::npos) << stored;

    // Second launch: no onboarding; the recorded hot key summons the presentation.
    quit();
    const std::size_t itemsBefore = bus_.registeredItems().size();
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return bus_.registeredItems().size() > itemsBefore; }, 60s));
    testing::runMainLoopFor(3s);
    EXPECT_TRUE(windowsNamed("^Welcome to Tavrin$").empty());
    run({"xdotool", "key", "ctrl+alt+j"});
    EXPECT_TRUE(testing::runMainLoopUntil(presentationShown, 30s));
}

TEST_F(EndToEndTest, ManageBookmarksFromThePaletteOpensTheListByFolder) {
    // Bookmarks the user filed into two folders earlier, and one left unfiled.
    {
        auto database = DatabaseManager::forProfile(ProfileManager::shared().activeProfileId());
        std::int64_t folders[2] = {};
        const char* names[2] = {"Work", "Home"};
        for (int i = 0; i < 2; ++i) {
            BookmarkFolder folder;
            folder.name = names[i];
            folder.dateCreated = std::chrono::system_clock::now();
            folders[i] = database->bookmarkFolderRepository().create(folder);
        }
        const std::vector<std::pair<std::string, std::optional<std::int64_t>>> bookmarks = {
            {"Quarterly budget", folders[0]}, {"Roadmap", folders[0]}, {"Recipes", folders[1]}, {"Loose ends", {}}};
        int n = 0;
        for (const auto& [title, folder] : bookmarks) {
            BookmarkedChat chat;
            chat.conversationId = "00000000000000a" + std::to_string(n++);
            chat.title = title;
            chat.url = "/app/" + chat.conversationId;
            chat.dateBookmarked = std::chrono::system_clock::now();
            chat.folderId = folder;
            database->bookmarkedChatRepository().insert(chat);
        }
        DatabaseManager::removeAllCachedForTesting();
    }
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));

    // Ctrl+K, "Manage Bookmarks", Return: the bookmark list comes up in its own window.
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+k"});
    testing::runMainLoopFor(500ms);
    run({"xdotool", "type", "--delay", "30", "Manage Bookmarks"});
    testing::runMainLoopFor(300ms);
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "bookmark-palette.png");
    run({"xdotool", "key", "Return"});
    ASSERT_TRUE(waitForLog("[AppDelegate] Bookmark list shown", 30s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Bookmarks$").empty(); }, 30s));
    testing::runMainLoopFor(800ms);
    EXPECT_TRUE(saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "bookmark-list.png"));

    // The search field has the keyboard: typing narrows the list.
    run({"xdotool", "windowfocus", "--sync", windowsNamed("^Bookmarks$").front()});
    run({"xdotool", "type", "--delay", "30", "road"});
    testing::runMainLoopFor(800ms);
    EXPECT_TRUE(saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "bookmark-list-search.png"));
    EXPECT_EQ(column("SELECT COUNT(*) FROM bookmarked_chat"), std::vector<std::string>{"4"});
}

}  // namespace
}  // namespace tavrin
