#include <gtest/gtest.h>

#include <sys/stat.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "settings/AppShortcuts.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "support/BusHarness.hpp"
#include "storage/ScrapedGem.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "core/UserDefaults.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"
#include "support/XSession.hpp"
#include "app/EndToEndFixture.hpp"
#include "app/LibraryByHand.hpp"
#include "support/AccessibilityTree.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::AccessibilityTree;
using testing::saveScreenshot;
using testing::windowsNamed;

// Runs a command to its end; its standard output.
std::string run(const std::vector<std::string>& argv) { return testing::runCommand(argv); }

// Presses the named control of a window of the app, as a screen reader's user would, once it is there.
// On failure the windows' trees go to the test's output.
bool press(const std::string& window, const std::string& name) {
    if (testing::runMainLoopUntil([&] { return AccessibilityTree::click(window, name); }, 30s)) return true;
    std::cerr << "No control \"" << name << "\" in " << window << ":\n" << AccessibilityTree::dump(".*");
    return false;
}

bool shows(const std::string& window, const std::string& name) { return AccessibilityTree::exists(window, name); }

TEST_F(EndToEndTest, TrayBringsUpThePageWithItsFooterShortcutsAndProfileSwitch) {
    // A user who made a second profile earlier.
    testing::sharedProfiles().createProfile("Work", "briefcase.fill");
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

    // Ctrl+Shift+P brings up the profile picker; Down and Return switch to the other profile, which
    // rebuilds the presentation with its own page and the switch notice. (The export sheet
    // belonged to the presentation, which stays and takes the focus back; show it again should
    // the focus have gone elsewhere meanwhile.)
    showPresentation();
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Switch Profile$").empty(); }, 30s));
    run({"xdotool", "windowfocus", "--sync", windowsNamed("^Switch Profile$").front()});
    run({"xdotool", "key", "Down", "Return"});
    EXPECT_TRUE(waitForLog("Popover rebuilt with new content view"));
    EXPECT_TRUE(waitForLog("[AppDelegate] Profile switch shown in the presentation"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    testing::runMainLoopFor(1500ms);  // let the page paint for the artifact
    EXPECT_TRUE(saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation.png"));
}

TEST_F(LibraryEndToEndTest, GemsSyncIntoTheDefaultProfileAndAMainWindowsKeysReachThePage) {
    serveConversations({"Sourdough starter"});
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));

    // The menu-bar page's first sync stores the page's two gems in the default profile.
    EXPECT_TRUE(
        testing::runMainLoopUntil([&] { return column("SELECT title FROM gem ORDER BY title").size() == 2; }, 60s));
    EXPECT_EQ(column("SELECT title FROM gem ORDER BY title"),
              (std::vector<std::string>{"Code Helper", "Writing Coach"}));

    // A bookmark the user gives the key 1 in the bookmark list.
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    bookmarkFromHistory("Sourdough starter", 1);
    runFromPalette("Manage Bookmarks");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Settings$").empty(); }, 30s));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::pressInRow("Settings", "Sourdough starter", "Edit shortcut"); }, 20s));
    std::vector<std::string> sheet;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(sheet = windowsNamed("^Sourdough starter$")).empty(); }, 20s));
    run({"xdotool", "windowfocus", "--sync", sheet.front()});
    run({"xdotool", "key", "--clearmodifiers", "ctrl+1"});
    ASSERT_TRUE(accessibility({"click", "Sourdough starter", "Save"}));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return column("SELECT shortcut_key FROM bookmarked_chat") == std::vector<std::string>{"1"}; }, 20s));
    const int opened = server_.requestCount(pathOf("Sourdough starter"));

    // A second start opens a main window; its keys act on its page.
    launchAgain();
    std::vector<std::string> windows;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(windows = windowsNamed("^Tavrin$")).empty(); }, 30s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    run({"xdotool", "windowfocus", "--sync", windows.front()});
    run({"xdotool", "key", "--clearmodifiers", "ctrl+1"});
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return server_.requestCount(pathOf("Sourdough starter")) > opened; }, 30s));

    // Ctrl+D on the open conversation takes its bookmark away, and a second press bookmarks it
    // again under the page's title.
    const auto bookmarks = [&] { return column("SELECT title FROM bookmarked_chat"); };
    testing::runMainLoopFor(1500ms);  // let the conversation finish loading
    run({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return bookmarks().empty(); }, 30s));
    run({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return bookmarks().size() == 1; }, 30s));
    EXPECT_EQ(bookmarks(), std::vector<std::string>{"Sourdough starter"});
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

TEST_F(EndToEndTest, AProfileIsCreatedSwitchedToWithItsOwnCookiesAndDeleted) {
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));

    // Settings (Ctrl+comma) leads to the Profiles pane; "New Profile" opens the sheet.
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+comma"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Settings$").empty(); }, 30s));
    if (!testing::runMainLoopUntil([&] { return shows("^Settings$", "New Profile"); }, 5s)) {
        press("^Settings$", "Profiles");  // a settings window with a sidebar of tabs
    }
    ASSERT_TRUE(press("^Settings$", "New Profile"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^New Profile$").empty(); }, 30s));
    run({"xdotool", "windowfocus", "--sync", windowsNamed("^New Profile$").front()});
    run({"xdotool", "type", "--delay", "50", "Work"});
    run({"xdotool", "key", "Return"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return storedProfiles(UserDefaults::standard().file()).size() == 2; }, 30s));
    const auto work = storedProfiles(UserDefaults::standard().file()).back();
    EXPECT_EQ(work.name, "Work");
    EXPECT_EQ(work.iconName, "person.fill");
    EXPECT_FALSE(work.isDefault);
    EXPECT_TRUE(fs::is_directory(home_.appData() / "Profiles" / work.id));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^New Profile$").empty(); }, 30s));

    // The menu-bar footer's profile menu switches after the confirmation. The Work page's
    // first answer signs it in with a cookie.
    server_.setCookieOnNextResponse("/", "tavrin_session=work");
    showPresentation();
    ASSERT_TRUE(press("^Tavrin$", "Switch Profile"));
    ASSERT_TRUE(press("^Tavrin$", "Work"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Switch Profile$").empty(); }, 30s));
    ASSERT_TRUE(press("^Switch Profile$", "Switch"));
    ASSERT_TRUE(waitForLog("[AppDelegate] Profile switch shown in the presentation"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));

    // Work sends its cookie back on a reload. (The reopened Settings window may have taken the
    // focus from the popover, which then hid: a click on the tray brings it back.)
    showPresentation();
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+r"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 3; }, 60s));
    EXPECT_NE(server_.cookiesSent("/").back().find("tavrin_session=work"), std::string::npos);

    // Ctrl+Shift+P toggles the picker, also from inside it; picked there, the default profile
    // comes back and its page goes without Work's cookie.
    const int requestsBefore = server_.requestCount("/");
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Switch Profile$").empty(); }, 30s));
    run({"xdotool", "windowfocus", "--sync", windowsNamed("^Switch Profile$").front()});
    run({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Switch Profile$").empty(); }, 30s));
    showPresentation();  // the picker took the focus from the popover
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Switch Profile$").empty(); }, 30s));
    run({"xdotool", "windowfocus", "--sync", windowsNamed("^Switch Profile$").front()});
    run({"xdotool", "key", "Up", "Return"});
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return logCount("[AppDelegate] Profile switch shown in the presentation") >= 2; }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") > requestsBefore; }, 60s));
    EXPECT_EQ(server_.cookiesSent("/").back().find("tavrin_session"), std::string::npos);

    // Deleting Work in the pane, after its confirmation, removes its folders.
    if (windowsNamed("^Settings$").empty()) {
        activate();
        focusPresentation();
        run({"xdotool", "key", "--clearmodifiers", "ctrl+comma"});
    }
    ASSERT_TRUE(press("^Settings$", "Delete profile"));
    ASSERT_TRUE(press("^Delete Profile$", "Delete"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return storedProfiles(UserDefaults::standard().file()).size() == 1; }, 30s));
    EXPECT_TRUE(waitForLog("Removed WKWebsiteDataStore for profile: "));
    EXPECT_FALSE(fs::exists(home_.appData() / "Profiles" / work.id));
    EXPECT_FALSE(fs::exists(home_.cacheHome() / "org.tavrin.Tavrin" / "Profiles" / work.id));
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);  // still running
}

TEST_F(EndToEndTest, ExportSavesTheOpenConversationAsJSONAndAsPDF) {
    // The site shows a long conversation that renders its older messages as the user scrolls up.
    server_.addPageFromFile("/", fs::path("export") / "conversation.html");
    const fs::path folder = home_.root() / "Documents";
    fs::create_directories(folder);

    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    ASSERT_TRUE(waitForLog("Prompt field focused successfully"));

    // JSON, chosen from the keyboard, and Return where the keyboard is (on the format choice,
    // where the sheet opens with it, not on Save) exports with the choices as they are.
    ASSERT_NO_FATAL_FAILURE(openExportSheet("alt+j"));
    const std::string sheet = "^Export Conversation$";
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::isChecked(sheet, "radio button", "JSON") == true; }, 20s));
    std::optional<std::pair<std::string, std::string>> focus;
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            focus = AccessibilityTree::focusHeldIn(sheet);
            return focus && (focus->second == "PDF" || focus->second == "JSON");
        },
        20s))
        << "the sheet's keyboard is on " << (focus ? focus->first + " " + focus->second : std::string("nothing"));
    run({"xdotool", "key", "Return"});
    ASSERT_TRUE(waitForLog("Showing save dialog with ", 120s)) << "Return on the format choice did not export";
    ASSERT_NO_FATAL_FAILURE(saveExportAs(folder / "conversation.json"));
    ASSERT_TRUE(waitForLog("Conversation saved as .json in " + folder.string() + "\n", 60s));
    ASSERT_TRUE(waitForLog("[ExportManager] Export process completed"));
    std::ifstream json(folder / "conversation.json");
    std::stringstream bytes;
    bytes << json.rdbuf();
    const std::string text = bytes.str();
    // Every message once, in order: 100 prompts and 100 answers, the repeated "yes" five times.
    auto count = [&](const std::string& needle) {
        int n = 0;
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\"u\" : \"user\""), 100);
    EXPECT_EQ(count("\"u\" : \"bot\""), 100);
    EXPECT_EQ(count("\"t\" : \"yes\""), 5);
    EXPECT_EQ(count("long shared preamble"), 2);
    const auto first = text.find("Question 1: where does the conversation begin?");
    const auto last = text.find("Answer 100: the conversation ends here.");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(first, text.find("Question 2:"));
    EXPECT_LT(text.find("Question 99:"), last);

    // PDF: the program fetches images over HTTPS from public addresses only, so the loopback
    // site's two images are left out and counted in the notice.
    exportConversation("alt+p", folder / "Plan the long road.pdf");
    ASSERT_TRUE(waitForLog("Conversation saved as .pdf in " + folder.string() + "\n", 120s));
    // The file's name and the conversation's title stay out of the log.
    const std::string log = diagnosticLog(home_.appData() / "Logs");
    EXPECT_EQ(log.find("long road"), std::string::npos);
    EXPECT_EQ(log.find("conversation.json"), std::string::npos);
    // The user's own files keep the permissions the user's programs give theirs.
    const mode_t usersMask = ::umask(022);
    ::umask(usersMask);
    for (const char* name : {"conversation.json", "Plan the long road.pdf"})
        EXPECT_EQ(static_cast<mode_t>(fs::status(folder / name).permissions()), 0666 & ~usersMask) << name;
    const std::string pdf = run({"pdftotext", (folder / "Plan the long road.pdf").string(), "-"});
    EXPECT_NE(pdf.find("Question 1: where does the conversation begin?"), std::string::npos);
    EXPECT_NE(pdf.find("Answer 100: the conversation ends here."), std::string::npos);
    EXPECT_TRUE(waitForLog("Downloaded 0 images to "));
    EXPECT_EQ(server_.requestCount("/export/red.png"), 1);  // only the page's own load
    testing::runMainLoopFor(500ms);
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation-export-done.png");
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);  // still running
}

// Cancel on the export overlay, or Escape over it, stops an export that would go on for a long
// time: nothing is written, the overlay goes, the user is told, and the app goes on as before.
TEST_F(EndToEndTest, AnExportCancelledFromItsOverlayWritesNothingAndTheAppGoesOn) {
    // The site shows a conversation whose history goes back further each time the view reaches
    // its top, so the export is still reading it when the user cancels.
    server_.addPageFromFile("/", fs::path("export") / "endless.html");
    const fs::path folder = home_.root() / "Documents";
    fs::create_directories(folder);
    auto imageFolders = [] {
        int count = 0;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(g_get_tmp_dir(), error))
            count += entry.path().filename().string().rfind("tavrin-export-", 0) == 0;
        return count;
    };
    const int imageFoldersBefore = imageFolders();

    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));

    // A PDF export, cancelled from the overlay's button while it reads the conversation.
    ASSERT_NO_FATAL_FAILURE(startExport("alt+p"));
    ASSERT_TRUE(waitForLog("unique found)"));
    ASSERT_TRUE(testing::runMainLoopUntil([] { return AccessibilityTree::contains("Tavrin", "Cancel export"); }, 20s));
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation-export-overlay.png");
    ASSERT_TRUE(accessibility({"click", "Tavrin", "Cancel export"}));
    ASSERT_TRUE(waitForLog("[ExportManager] Export cancelled by user"));
    ASSERT_TRUE(waitForLog("[ExportManager] Export process completed"));
    EXPECT_TRUE(testing::runMainLoopUntil([] { return AccessibilityTree::contains("Tavrin", "Export cancelled"); }, 20s));
    EXPECT_TRUE(waitForLog("[WebViewStore] Export overlay removed successfully"));
    EXPECT_TRUE(
        testing::runMainLoopUntil([] { return !AccessibilityTree::contains("Tavrin", "Cancel export"); }, 20s));
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation-export-cancelled.png");

    // The export can start again, and Escape over its overlay cancels it without closing the
    // presentation.
    ASSERT_NO_FATAL_FAILURE(startExport("alt+j"));
    ASSERT_TRUE(waitForLogCount("unique found)", logCount("unique found)") + 1));
    ASSERT_TRUE(testing::runMainLoopUntil([] { return AccessibilityTree::contains("Tavrin", "Cancel export"); }, 20s));
    focusPresentation();
    run({"xdotool", "key", "Escape"});
    ASSERT_TRUE(waitForLogCount("[ExportManager] Export cancelled by user", 2));
    ASSERT_TRUE(waitForLogCount("[ExportManager] Export process completed", 2));
    EXPECT_FALSE(windowsNamed("^Tavrin$").empty());

    // Nothing was asked for or written anywhere.
    EXPECT_EQ(logCount("Showing save dialog"), 0);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(imageFolders(), imageFoldersBefore);
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);  // still running
}

TEST_F(EndToEndTest, PaletteRunsWhatTheUserPicksAndOpeningItIndexesDroppedPromptFiles) {
    // The user's library: a bookmark and a gem of the default profile.
    {
        auto database =
            testing::activeProfileDatabase();
        BookmarkedChat chat;
        chat.conversationId = "0123456789abcdef";
        chat.title = "Quarterly planning notes";
        chat.url = "/app/0123456789abcdef";
        database->bookmarkedChatRepository().insert(chat);
        auto& gems = database->gemRepository();
        gems.dbQueue()->write([&](DatabaseConnection& db) { gems.sync(db, {{"0a1b2c3d4e5f", "Travel planner"}}); });
    }
    DatabaseManager::removeAllCachedForTesting();

    launchAndShow();

    // A prompt file the user drops into the folder while the program runs.
    {
        std::ofstream prompt(home_.appData() / "SlashCommands" / "greet-team.txt");
        prompt << "Write a short greeting for the team.";
    }

    // Ctrl+K opens the palette over the page; typing narrows it; Return loads the bookmark.
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+k"});
    ASSERT_TRUE(waitForLog("[CommandPalette] Loaded"));
    EXPECT_TRUE(waitForLog("Added a new slash command"));
    run({"xdotool", "type", "--delay", "30", "quarterly"});
    EXPECT_TRUE(waitForLog("[CommandPalette] Showing 1 entries"));
    testing::runMainLoopFor(300ms);  // let the palette paint for the artifact
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "palette-narrowed.png");
    run({"xdotool", "key", "Return"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/app/0123456789abcdef") >= 1; }, 30s));
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "palette-bookmark.png");

    // With no other step, the dropped command is offered in the page's suggestions, once the
    // bookmark's page listens to the prompt (the page loaded, then its listener attached).
    const std::string bookmarkLoaded =
        "[WebView] Page finished loading: " + testing::FixtureServer::url("/app/0123456789abcdef");
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            const std::string log = diagnosticLog(home_.appData() / "Logs");
            const auto loaded = log.rfind(bookmarkLoaded);
            return loaded != std::string::npos &&
                   log.find("[WebView] Input listener attached successfully", loaded) != std::string::npos;
        },
        30s));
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

// The id of the first dbusmenu item labelled `label` below `node`, or 0.
int menuItemId(GVariant* node, const std::string& label) {
    gint32 id = 0;
    GVariant* properties = nullptr;
    GVariant* children = nullptr;
    g_variant_get(node, "(i@a{sv}@av)", &id, &properties, &children);
    const gchar* text = nullptr;
    int found = g_variant_lookup(properties, "label", "&s", &text) && label == text ? id : 0;
    for (gsize i = 0; !found && i < g_variant_n_children(children); ++i) {
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        found = menuItemId(child, label);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(properties);
    g_variant_unref(children);
    return found;
}

// The numbers of the last log line that starts with `prefix`, separated by commas.
std::vector<int> lastNumbers(const std::string& log, const std::string& prefix) {
    std::vector<int> numbers;
    const auto at = log.rfind(prefix);
    if (at == std::string::npos) return numbers;
    std::istringstream rest(log.substr(at + prefix.size(), log.find('\n', at) - at - prefix.size()));
    for (std::string part; std::getline(rest, part, ',');) numbers.push_back(std::atoi(part.c_str()));
    return numbers;
}

TEST_F(EndToEndTest, AMainWindowGrowsToThreePanelsResizesClosesAndSavesItsWorkspace) {
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));

    // A second start opens a main window on the Gemini page.
    launchAgain();
    std::vector<std::string> windows;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(windows = windowsNamed("^Tavrin$")).empty(); }, 30s));
    const std::string window = windows.front();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    const auto logs = home_.appData() / "Logs";

    // The footer's add button, then Ctrl+T, add panels up to three, each showing the page; a
    // fourth is refused.
    for (int panels = 2; panels <= 4; ++panels) {
        run({"xdotool", "windowfocus", "--sync", window});
        if (panels == 2) {
            ASSERT_TRUE(press("^Tavrin$", "Add Panel (" + AppShortcuts::newTab.displayText() + ")"));
        } else {
            run({"xdotool", "key", "--clearmodifiers", "ctrl+t"});
        }
        if (panels <= 3) {
            ASSERT_TRUE(waitForLog("Total panels: " + std::to_string(panels))) << panels;
            ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= panels + 1; }, 60s));
        }
    }
    testing::runMainLoopFor(1500ms);  // let the pages paint for the artifact
    EXPECT_EQ(server_.requestCount("/"), 4);
    EXPECT_EQ(diagnosticLog(logs).find("Total panels: 4"), std::string::npos);
    EXPECT_TRUE(saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "window-three-panels.png"));

    // Dragging the first divider to the right widens the first panel; no panel gets narrower
    // than 300 pixels, however far the drag goes.
    const auto frame = testing::windowGeometry(window);
    const int panelWidth = (frame.width - 16) / 3;
    const int dividerX = frame.x + panelWidth + 4;
    const int middleY = frame.y + frame.height / 2;
    run({"xdotool", "mousemove", "--sync", std::to_string(dividerX), std::to_string(middleY)});
    run({"xdotool", "mousedown", "1"});
    for (int step = 1; step <= 10; ++step) {
        run({"xdotool", "mousemove", "--sync", std::to_string(dividerX + step * 20), std::to_string(middleY)});
    }
    run({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(waitForLog("[SplitPanelContainerView] Panel widths after drag: "));
    const auto widths = lastNumbers(diagnosticLog(logs), "[SplitPanelContainerView] Panel widths after drag: ");
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[0], panelWidth);
    EXPECT_EQ(widths[1], 300);
    for (int width : widths) EXPECT_GE(width, 300);

    // Alt+3 focuses the third panel and Ctrl+W closes it; the window stays with two.
    run({"xdotool", "windowfocus", "--sync", window});
    run({"xdotool", "key", "--clearmodifiers", "alt+3"});
    ASSERT_TRUE(waitForLog("focusedPanelIndex updated to: 2"));
    run({"xdotool", "key", "--clearmodifiers", "ctrl+w"});
    ASSERT_TRUE(waitForLog("Panel removed. Total panels: 2"));
    EXPECT_FALSE(windowsNamed("^Tavrin$").empty());

    // Saving the two panels as a workspace of the default profile.
    // The addresses as the stored JSON writes them (with escaped slashes).
    std::string page;
    for (char c : testing::FixtureServer::url("/")) page += c == '/' ? std::string("\\/") : std::string(1, c);
    const auto saved = [&] { return column("SELECT urls FROM workspace WHERE name = 'Duo'"); };
    const auto typeName = [&](const std::string& name) {
        ASSERT_TRUE(press("^Tavrin$", "Save current panels as a workspace"));
        std::vector<std::string> sheets;
        ASSERT_TRUE(
            testing::runMainLoopUntil([&] { return !(sheets = windowsNamed("^Save Workspace$")).empty(); }, 30s));
        run({"xdotool", "windowfocus", "--sync", sheets.front()});
        run({"xdotool", "type", "--delay", "20", name});
        run({"xdotool", "key", "Return"});
    };
    typeName("Duo");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !saved().empty(); }, 30s));
    std::string urls = saved().front();
    EXPECT_NE(urls.find(page), std::string::npos) << urls;
    EXPECT_NE(urls.find(page, urls.find(page) + 1), std::string::npos) << "one address per panel: " << urls;
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Save Workspace$").empty(); }, 30s));

    // The same name again stores nothing and keeps the sheet open with its message.
    typeName("Duo");
    ASSERT_TRUE(waitForLog("Failed to save workspace: "));
    testing::runMainLoopFor(1000ms);
    EXPECT_FALSE(windowsNamed("^Save Workspace$").empty());
    EXPECT_EQ(column("SELECT name FROM workspace"), std::vector<std::string>{"Duo"});
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "window-duplicate-workspace.png");
    run({"xdotool", "key", "Escape"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Save Workspace$").empty(); }, 30s));

    // The tray's Workspaces menu opens it in a new window with both its pages.
    const int pagesBefore = server_.requestCount("/");
    GVariant* layout = bus_.call(bus_.registeredItems().back(), "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                 g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    ASSERT_NE(layout, nullptr);
    GVariant* root = nullptr;
    guint32 revision = 0;
    g_variant_get(layout, "(u@(ia{sv}av))", &revision, &root);
    const int item = menuItemId(root, "Duo");
    g_variant_unref(root);
    g_variant_unref(layout);
    ASSERT_GT(item, 0);
    GVariant* clicked = bus_.call(bus_.registeredItems().back(), "/MenuBar", "com.canonical.dbusmenu", "Event",
                                  g_variant_new("(isvu)", item, "clicked", g_variant_new_int32(0), 0u));
    ASSERT_NE(clicked, nullptr);
    g_variant_unref(clicked);
    // A window of its own, under the workspace's name.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Duo$").empty(); }, 30s));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= pagesBefore + 2; }, 60s));
    EXPECT_TRUE(waitForLog("Workspace loaded with 2 panels."));
}

// The sign-in lives in cookies: each profile's come back in the next run, and never cross.
TEST_F(EndToEndTest, EachProfileIsStillSignedInAfterARestart) {
    // A second profile the user made earlier.
    testing::sharedProfiles().createProfile("Work", "briefcase.fill");
    // The Gemini page signs the visitor in with a one-year cookie the first time it is shown.
    std::ifstream index(testing::FixtureServer::defaultRoot() / "index.html");
    std::string page((std::istreambuf_iterator<char>(index)), std::istreambuf_iterator<char>());
    const std::string signIn =
        "<script>if (document.cookie.indexOf('session=') < 0) document.cookie = 'session=' + "
        "Math.random().toString(36).slice(2) + '; max-age=31536000; path=/';</script></body>";
    page.replace(page.rfind("</body>"), 7, signIn);
    server_.addPage("/", page);

    auto sessionOf = [](const std::string& cookie) {
        const auto at = cookie.find("session=");
        return at == std::string::npos ? std::string() : cookie.substr(at + 8, cookie.find(';', at) - at - 8);
    };
    auto pageLoads = [&] { return server_.cookiesSent("/").size(); };
    std::string defaultSession;
    std::string workSession;

    // First run: the default profile's page, then the other profile's, each signed in anew.
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pageLoads() >= 1; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] Page finished loading"));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    switchProfileWithThePicker();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pageLoads() >= 2; }, 60s));
    testing::runMainLoopFor(3s);  // the second page sets its cookie
    EXPECT_EQ(server_.cookiesSent("/")[1], "") << "the other profile must not see the default profile's cookie";
    quit();

    // Second run: each profile sends back its own cookie, and only its own.
    const auto before = pageLoads();
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pageLoads() >= before + 1; }, 60s));
    defaultSession = sessionOf(server_.cookiesSent("/")[before]);
    EXPECT_FALSE(defaultSession.empty()) << "the default profile was signed out by the restart";
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    switchProfileWithThePicker();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pageLoads() >= before + 2; }, 60s));
    workSession = sessionOf(server_.cookiesSent("/")[before + 1]);
    EXPECT_FALSE(workSession.empty()) << "the other profile was signed out by the restart";
    EXPECT_NE(defaultSession, workSession);
    EXPECT_EQ(server_.cookiesSent("/")[before + 1].find(defaultSession), std::string::npos);
}

TEST_F(LibraryEndToEndTest, ManageBookmarksFromThePaletteOpensTheListByFolder) {
    // Bookmarks the user filed into a folder earlier, and one left unfiled.
    serveConversations({"Sourdough starter", "Quarterly budget", "Roadmap"});
    launchAndShow();
    bookmarkFromHistory("Sourdough starter", 1);
    bookmarkFromHistory("Quarterly budget", 2);
    bookmarkFromHistory("Roadmap", 3);
    openSidebar();
    newFolder("Work");
    moveToFolder("Quarterly budget", "Work");
    moveToFolder("Roadmap", "Work");
    closeSidebar();

    // Ctrl+K, "Manage Bookmarks", Return: Settings comes up on its Bookmarks pane, the one home
    // of the bookmark list.
    runFromPalette("Manage Bookmarks");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Settings$").empty(); }, 30s));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::contains("Settings", "Manage your bookmarked chats and assign keyboard shortcuts"); },
        20s));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::contains("Settings", "Work (2)"); }, 20s));
    EXPECT_TRUE(windowsNamed("^Bookmarks$").empty());
    testing::runMainLoopFor(800ms);
    EXPECT_TRUE(saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "bookmark-list.png"));

    // Typing in the search field narrows the list.
    ASSERT_TRUE(accessibility({"fill", "Settings", "Search bookmarks", "road"}));
    testing::runMainLoopFor(800ms);
    EXPECT_TRUE(saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "bookmark-list-search.png"));
    EXPECT_EQ(column("SELECT COUNT(*) FROM bookmarked_chat"), std::vector<std::string>{"3"});
}

}  // namespace
}  // namespace tavrin
