#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/LibraryByHand.hpp"
#include "app/RunningApp.hpp"
#include "settings/AppShortcuts.hpp"
#include "support/AccessibilityTree.hpp"
#include "support/MainLoop.hpp"
#include "support/SettingsPortal.hpp"
#include "support/XSession.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::windowsNamed;

std::string run(const std::vector<std::string>& argv) { return testing::runCommand(argv); }

// Every shown control of the window is read rightly: named in words, once, by no toolkit class
// or symbol id, in a window read as one; a group of choices says which one is chosen. With
// `distinctNames`, no two controls share a name.
void expectReadRightly(const std::string& window, const std::string& where, bool distinctNames = false) {
    std::optional<std::vector<std::string>> problems;
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return (problems = AccessibilityTree::nameProblems(window, distinctNames)).has_value(); }, 20s))
        << "no window " << window;
    if (std::getenv("TAVRIN_DUMP_TREES")) std::cout << AccessibilityTree::dump(window) << std::endl;
    EXPECT_TRUE(problems->empty()) << where << ":\n" << [&] {
        std::string text;
        for (const auto& line : *problems) text += "  " + line + "\n";
        return text;
    }();
}

// A picture of what the test sees, for a reviewer, named by the desktop's theme.
void picture(const std::string& name, const std::string& theme) {
    testing::runMainLoopFor(400ms);  // let it paint
    testing::saveReviewScreenshot(name + "-" + theme);
}

// Which of the named choices says it is the chosen one, once the window shows one of them.
// Whether the window says that `expected`, and no other of `names`, are chosen, within ten
// seconds (a state changes a moment after the press that changed it); if not, what it says.
::testing::AssertionResult chosenIs(const std::string& window, const std::vector<std::string>& names,
                                    const std::vector<std::string>& expected) {
    std::optional<std::vector<std::string>> chosen;
    if (testing::runMainLoopUntil([&] { return (chosen = AccessibilityTree::chosen(window, names)) == expected; },
                                  10s))
        return ::testing::AssertionSuccess();
    std::string said;
    for (const auto& name : chosen.value_or(std::vector<std::string>{})) said += " \"" + name + "\"";
    return ::testing::AssertionFailure() << window << " says chosen:" << (said.empty() ? " nothing" : said) << "\n"
                                         << AccessibilityTree::dump(window);
}

// What a screen-reader user and a sighted user meet, on a desktop that prefers light or dark
// (its settings portal says so): every control named, no toolkit class names, the app's style
// sheets parsed with colours the theme defines, and a picture of each surface for a reviewer.
class AccessibleEndToEndTest : public testing::RunningAppTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        portal_ = std::make_unique<testing::SettingsPortal>(dark() ? 1u : 2u);
    }
    void TearDown() override {
        if (process_) {
            // The style sheets parsed and named only colours the theme defines.
            EXPECT_EQ(logCount("[StyleSheet]"), 0) << diagnosticLog(home_.appData() / "Logs");
            EXPECT_EQ(errorOutput().find("Theme parser"), std::string::npos) << errorOutput();
        }
        RunningAppTest::TearDown();
        portal_.reset();
    }
    bool dark() const { return std::string(GetParam()) == "dark"; }

    void launchFollowingTheDesktop() {
        launch();
        waitUntilReady();
        EXPECT_TRUE(waitForLog(std::string("[Appearance] Desktop prefers ") + (dark() ? "dark" : "light")));
    }

    // Every shown control of the window has a name a screen reader can say.
    void expectNamed(const std::string& window, const std::string& where) { expectReadRightly(window, where); }

    void picture(const std::string& name) { tavrin::picture(name, GetParam()); }

    bool pressIn(const std::string& window, const std::string& name) {
        if (testing::runMainLoopUntil([&] { return AccessibilityTree::click(window, name); }, 20s)) return true;
        std::cerr << "No control \"" << name << "\" in " << window << ":\n" << AccessibilityTree::dump(window);
        return false;
    }

    std::unique_ptr<testing::SettingsPortal> portal_;
};

TEST_P(AccessibleEndToEndTest, ThePopoverAndItsSheetsNameEveryControl) {
    launchFollowingTheDesktop();
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    expectNamed("^Tavrin$", "the popover");
    picture("popover");

    // The export sheet: its format choice is named, read as a choice and can be switched by a
    // screen reader.
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+e"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Export Conversation$").empty(); }, 30s));
    expectNamed("^Export Conversation$", "the export sheet");
    ASSERT_TRUE(AccessibilityTree::press("^Export Conversation$", "radio button", "JSON"))
        << AccessibilityTree::dump("^Export Conversation$");
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::isChecked("^Export Conversation$", "radio button", "JSON") == true; }, 10s));
    EXPECT_EQ(AccessibilityTree::isChecked("^Export Conversation$", "radio button", "PDF"), false);
    run({"xdotool", "key", "Escape"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Export Conversation$").empty(); }, 30s));

    // The keyboard shortcuts window, from the footer: its search field has the keyboard.
    showPresentation();
    ASSERT_TRUE(pressIn("^Tavrin$", "Show keyboard shortcuts"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Keyboard Shortcuts$").empty(); }, 30s));
    expectNamed("^Keyboard Shortcuts$", "the keyboard shortcuts");
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::type("^Keyboard Shortcuts$", "reload"); }, 10s));
    picture("shortcuts");
}

TEST_P(AccessibleEndToEndTest, EverySettingsTabAndTheNewProfileSheetNameEveryControl) {
    launchFollowingTheDesktop();
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+comma"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Settings$").empty(); }, 30s));
    // A pane of settings names each of its controls for the one thing it does; a list's rows
    // repeat theirs, each row telling which it is.
    const std::pair<const char*, bool> tabs[] = {
        {"General", true}, {"Permissions", true}, {"Shortcuts", true},      {"Gemini", true},   {"Gems", false},
        {"Bookmarks", false}, {"Slash Commands", false}, {"Workspaces", false}, {"Support", true}, {"Profiles", false}};
    for (const auto& [tab, distinctNames] : tabs) {
        ASSERT_TRUE(AccessibilityTree::press("^Settings$", "push button", tab)) << tab;
        testing::runMainLoopFor(300ms);
        expectReadRightly("^Settings$", std::string("Settings, ") + tab, distinctNames);
    }
    // The active profile says it is the chosen one: its check mark is only a picture.
    EXPECT_TRUE(chosenIs("^Settings$", {"Default", "Work"}, {"Default"}));
    picture("settings-profiles");

    // The gem list, once the page's sync has filled it: a search that matches nothing says so.
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "push button", "Gems"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::contains("^Settings$", "Code Helper"); }, 60s))
        << AccessibilityTree::dump("^Settings$");
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::fill("^Settings$", "Search gems", "no such gem"); }, 20s));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::contains("^Settings$", "No Results"); }, 20s))
        << AccessibilityTree::dump("^Settings$");
    picture("gems-no-results");
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "push button", "Profiles"));

    ASSERT_TRUE(pressIn("^Settings$", "New Profile"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^New Profile$").empty(); }, 30s));
    expectNamed("^New Profile$", "the new profile sheet");
    picture("new-profile");
}

TEST_P(AccessibleEndToEndTest, AMainWindowWithThreePanelsAndItsSidebarNameEveryControl) {
    launchFollowingTheDesktop();
    launchAgain();
    std::vector<std::string> windows;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(windows = windowsNamed("^Tavrin$")).empty(); }, 30s));
    const std::string window = windows.front();
    // Each panel and its close button say which panel they are, as panels are added and closed.
    const auto panelsRead = [&](int count) {
        std::vector<std::string> names;
        for (int panel = 1; panel <= count; ++panel) {
            const std::string page = "Gemini page " + std::to_string(panel) + " of " + std::to_string(count);
            names.push_back(page);
            names.push_back("Close " + page);
        }
        std::vector<std::string> texts;
        const bool read = testing::runMainLoopUntil(
            [&] {
                texts = AccessibilityTree::texts("^Tavrin$");
                return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
                    return std::count(texts.begin(), texts.end(), name) == 1;
                });
            },
            20s);
        EXPECT_TRUE(read) << count << " panels:\n" << AccessibilityTree::dump("^Tavrin$");
    };
    for (int panels = 2; panels <= 3; ++panels) {
        run({"xdotool", "windowfocus", "--sync", window});
        run({"xdotool", "key", "--clearmodifiers", "ctrl+t"});
        ASSERT_TRUE(waitForLog("Total panels: " + std::to_string(panels))) << panels;
        panelsRead(panels);
    }
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 4; }, 60s));
    expectNamed("^Tavrin$", "a main window with three panels");
    picture("window-three-panels");

    // The footer's menu of the other profiles, opened as a screen-reader user does: called in
    // words, as is each profile in it.
    ASSERT_TRUE(pressIn("^Tavrin$", "Default"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::contains("^Tavrin$", "Profiles"); }, 20s))
        << AccessibilityTree::dump("^Tavrin$");
    expectNamed("^Tavrin$", "a main window's profile menu");
    run({"xdotool", "windowfocus", "--sync", window});
    run({"xdotool", "key", "Escape"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !AccessibilityTree::contains("^Tavrin$", "Profiles"); }, 20s));

    // Settings opens over the window it came from (the window manager centres it there).
    run({"xdotool", "windowfocus", "--sync", window});
    run({"xdotool", "key", "--clearmodifiers", "ctrl+comma"});
    std::vector<std::string> settings;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(settings = windowsNamed("^Settings$")).empty(); }, 30s));
    testing::runMainLoopFor(500ms);
    const auto parent = testing::windowGeometry(window);
    const auto child = testing::windowGeometry(settings.front());
    EXPECT_NEAR(child.x + child.width / 2, parent.x + parent.width / 2, 40)
        << "settings at " << child.x << "," << child.y << " over a window at " << parent.x << "," << parent.y;
    EXPECT_GT(child.y, parent.y - 40);
    run({"xdotool", "key", "Escape"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Settings$").empty(); }, 30s));

    // A screen reader closes the second panel by its close button; the others are renumbered.
    ASSERT_TRUE(pressIn("^Tavrin$", "Close Gemini page 2 of 3"));
    ASSERT_TRUE(waitForLog("Panel removed. Total panels: 2"));
    panelsRead(2);

    run({"xdotool", "windowfocus", "--sync", window});
    run({"xdotool", "key", "--clearmodifiers", "ctrl+b"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::containsPart("^Tavrin$", "History"); }, 30s))
        << AccessibilityTree::dump("^Tavrin$");
    expectNamed("^Tavrin$", "the sidebar");
    picture("sidebar");
}

// A dialog or sheet says its title in its title bar, once: no heading under it repeats it.
TEST_P(AccessibleEndToEndTest, DialogsAndSheetsSayTheirTitleOnceInTheTitleBar) {
    launchFollowingTheDesktop();
    const auto saidOnce = [&](const std::string& title) {
        const std::string window = "^" + std::regex_replace(title, std::regex(R"([?])"), R"(\?)") + "$";
        std::vector<std::string> texts;
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return !(texts = AccessibilityTree::texts(window)).empty(); }, 30s))
            << "no window " << title;
        // The window's own name is the title bar's.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), title), 1) << AccessibilityTree::dump(window);
        expectNamed(window, title);
    };
    // The popover on screen and in the accessibility tree (from the tray again when it hid; a
    // popover just shown may take a moment to be listed, and a second press would hide it).
    const auto popover = [&] {
        for (int attempt = 0; attempt < 3; ++attempt) {
            showPresentation();
            if (testing::runMainLoopUntil(
                    [&] { return AccessibilityTree::exists("^Tavrin$", "Show keyboard shortcuts"); }, 20s))
                return;
        }
        FAIL() << "no popover\n" << AccessibilityTree::dump(".*");
    };
    const auto closeWith = [&](const std::string& window, const std::string& key) {
        run({"xdotool", "windowfocus", "--sync", windowsNamed(window).front()});
        run({"xdotool", "key", key});
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed(window).empty(); }, 30s)) << window;
    };
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));

    // The footer's sheets.
    for (const auto& [button, title] : std::vector<std::pair<std::string, std::string>>{
             {"Show keyboard shortcuts", "Keyboard Shortcuts"},
             {"Show slash commands", "Slash Commands"},
             {"Manage Workspaces", "Workspaces"}}) {
        popover();
        ASSERT_TRUE(pressIn("^Tavrin$", button));
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^" + title + "$").empty(); }, 30s));
        saidOnce(title);
        picture("sheet-" + std::regex_replace(title, std::regex(" "), "-"));
        closeWith("^" + title + "$", "Escape");
    }

    // Quitting asks first.
    popover();
    ASSERT_TRUE(pressIn("^Tavrin$", "Quit (" + AppShortcuts::quit.displayText() + ")"));
    saidOnce("Quit Tavrin?");
    picture("quit-question");
    ASSERT_TRUE(pressIn("^Quit Tavrin\\?$", "Cancel"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Quit Tavrin\\?$").empty(); }, 30s));

    // The profile picker, then the question before a switch from the footer's profile menu.
    popover();
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    saidOnce("Switch Profile");
    picture("profile-picker");
    closeWith("^Switch Profile$", "ctrl+shift+p");
    popover();
    ASSERT_TRUE(pressIn("^Tavrin$", "Switch Profile"));
    // The open menu is called in words, and says which profile is the active one.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::exists("^Tavrin$", "Work"); }, 20s))
        << AccessibilityTree::dump("^Tavrin$");
    EXPECT_TRUE(AccessibilityTree::contains("^Tavrin$", "Profiles")) << AccessibilityTree::dump("^Tavrin$");
    expectNamed("^Tavrin$", "the footer's profile menu");
    EXPECT_TRUE(chosenIs("^Tavrin$", {"Default", "Work"}, {"Default"}));
    ASSERT_TRUE(pressIn("^Tavrin$", "Work"));
    saidOnce("Switch Profile");
    picture("switch-profile-question");
    ASSERT_TRUE(pressIn("^Switch Profile$", "Cancel"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Switch Profile$").empty(); }, 30s));

    // A main window's Save Workspace sheet.
    launchAgain();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    ASSERT_TRUE(pressIn("^Tavrin$", "Save current panels as a workspace"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Save Workspace$").empty(); }, 30s));
    saidOnce("Save Workspace");
    picture("save-workspace");
    closeWith("^Save Workspace$", "Escape");
}

INSTANTIATE_TEST_SUITE_P(Themes, AccessibleEndToEndTest, ::testing::Values("light", "dark"),
                         [](const auto& theme) { return std::string(theme.param); });

// A returning user's library, made by hand, on a desktop that prefers light or dark: the sheets
// and panes that only show something once there is something to show.
class AccessibleLibraryTest : public LibraryEndToEndTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        LibraryEndToEndTest::SetUp();
        portal_ = std::make_unique<testing::SettingsPortal>(theme() == "dark" ? 1u : 2u);
        serveConversations({"Sourdough starter"});
    }
    void TearDown() override {
        LibraryEndToEndTest::TearDown();
        portal_.reset();
    }
    std::string theme() const { return GetParam(); }

    bool opened(const std::string& window) {
        return testing::runMainLoopUntil([&] { return !windowsNamed(window).empty(); }, 30s);
    }
    void closeWithEscape(const std::string& window) {
        run({"xdotool", "windowfocus", "--sync", windowsNamed(window).front()});
        run({"xdotool", "key", "Escape"});
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed(window).empty(); }, 30s)) << window;
    }
    // Opens the sheet with the control `name` of `from` (of the row showing `row`, when given),
    // then reads it and takes its picture.
    void walkSheet(const std::string& from, const std::string& name, const std::string& sheet,
                   const std::string& pictureName, const std::string& row = "") {
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] {
                return row.empty() ? AccessibilityTree::click(from, name)
                                   : AccessibilityTree::pressInRow(from, row, name);
            },
            20s))
            << name << "\n" << AccessibilityTree::dump(from);
        ASSERT_TRUE(opened(sheet)) << sheet;
        expectReadRightly(sheet, sheet);
        picture(pictureName, theme());
    }

    std::unique_ptr<testing::SettingsPortal> portal_;
};

TEST_P(AccessibleLibraryTest, SheetsAndPanesWithContentAreReadRightly) {
    launchAndShow();
    EXPECT_TRUE(waitForLog("[Appearance] Desktop prefers " + theme()));
    bookmarkFromHistory("Sourdough starter", 1);

    // The palette over the page: its list is named.
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+k"});
    ASSERT_TRUE(waitForLog("[CommandPalette] Loaded"));
    expectReadRightly("^Tavrin$", "the palette");
    picture("palette", theme());
    run({"xdotool", "key", "Escape"});

    // The export sheet, a dialog whose format says which is chosen, with its Advanced fields open.
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+e"});
    ASSERT_TRUE(opened("^Export Conversation$"));
    EXPECT_TRUE(chosenIs("^Export Conversation$", {"PDF", "JSON"}, {"PDF"}));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::click("^Export Conversation$", "Advanced"); },
                                          20s));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::contains("^Export Conversation$", "User Bubble Color"); }, 20s));
    expectReadRightly("^Export Conversation$", "the export sheet, Advanced open");
    picture("export-advanced", theme());
    closeWithEscape("^Export Conversation$");

    // The profile picker says which row is chosen, and which profile is the active one.
    showPresentation();
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    ASSERT_TRUE(opened("^Switch Profile$"));
    expectReadRightly("^Switch Profile$", "the profile picker");
    EXPECT_TRUE(chosenIs("^Switch Profile$", {"Default, active profile"}, {"Default, active profile"}));
    run({"xdotool", "windowfocus", "--sync", windowsNamed("^Switch Profile$").front()});
    run({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Switch Profile$").empty(); }, 30s));

    // Settings: the shown tab says it is the chosen one.
    showPresentation();
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+comma"});
    ASSERT_TRUE(opened("^Settings$"));
    const std::vector<std::string> tabs{"General", "Permissions", "Shortcuts", "Gemini", "Gems", "Bookmarks",
                                        "Slash Commands", "Workspaces", "Support", "Profiles"};
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "push button", "Shortcuts"));
    EXPECT_TRUE(chosenIs("^Settings$", tabs, {"Shortcuts"}));
    EXPECT_TRUE(chosenIs("^Settings$", {"Popover", "Floating Window"}, {"Popover"}));

    // Bookmarks: a folder made in its sheet; its header's controls and colours.
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "push button", "Bookmarks"));
    EXPECT_TRUE(chosenIs("^Settings$", tabs, {"Bookmarks"}));
    walkSheet("^Settings$", "New Folder", "^New Folder$", "new-folder");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::type("^New Folder$", "Work"); }, 20s));
    ASSERT_TRUE(AccessibilityTree::press("^New Folder$", "push button", "Create"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::exists("^Settings$", "Collapse Work"); }, 30s))
        << AccessibilityTree::dump("^Settings$");
    expectReadRightly("^Settings$", "Settings, Bookmarks with a folder");
    // The folder's colours are choices: none says it is chosen while none is stored (as none is
    // ringed, though the folder is drawn blue), then the one picked, in a state a screen reader
    // says.
    const std::vector<std::string> colours{"Red",    "Orange", "Yellow", "Green", "Blue",
                                           "Purple", "Pink",   "Brown",  "Gray"};
    EXPECT_TRUE(chosenIs("^Settings$", colours, {}));
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "radio button", "Green"));
    EXPECT_TRUE(chosenIs("^Settings$", colours, {"Green"}));
    expectReadRightly("^Settings$", "Settings, Bookmarks with a folder coloured green");
    picture("bookmarks-with-a-folder", theme());
    walkSheet("^Settings$", "Rename bookmark", "^Rename Bookmark$", "rename-bookmark", "Sourdough starter");
    closeWithEscape("^Rename Bookmark$");
    walkSheet("^Settings$", "Move to Folder", "^Move to Folder\\.\\.\\.$", "folder-picker", "Sourdough starter");
    // The bookmark's folder is the chosen row, not a mark in its name.
    EXPECT_TRUE(chosenIs("^Move to Folder\\.\\.\\.$", {"No Folder", "Work"}, {"No Folder"}));
    closeWithEscape("^Move to Folder\\.\\.\\.$");

    // Slash Commands: the New Slash Command sheet.
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "push button", "Slash Commands"));
    walkSheet("^Settings$", "Add slash command", "^New Slash Command$", "new-slash-command");
    // Its folder list's button is read by the folder it shows, nothing more.
    EXPECT_TRUE(AccessibilityTree::exists("^New Slash Command$", "No Folder", "push button"))
        << AccessibilityTree::dump("^New Slash Command$");
    // The list it opens is called in words, each row by its folder.
    ASSERT_TRUE(AccessibilityTree::press("^New Slash Command$", "push button", "No Folder"));
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return AccessibilityTree::contains("^New Slash Command$", "Folders"); }, 20s))
        << AccessibilityTree::dump("^New Slash Command$");
    expectReadRightly("^New Slash Command$", "the New Slash Command sheet's folder list");
    run({"xdotool", "windowfocus", "--sync", windowsNamed("^New Slash Command$").front()});
    run({"xdotool", "key", "Escape"});
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return !AccessibilityTree::contains("^New Slash Command$", "Folders"); }, 20s));
    closeWithEscape("^New Slash Command$");

    // Profiles: the New Profile sheet's icons are called in words, the chosen one says so.
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "push button", "Profiles"));
    walkSheet("^Settings$", "New Profile", "^New Profile$", "new-profile-icons");
    EXPECT_TRUE(chosenIs("^New Profile$", {"Person", "Briefcase", "Heart"}, {"Person"}));
    closeWithEscape("^New Profile$");
}

INSTANTIATE_TEST_SUITE_P(Themes, AccessibleLibraryTest, ::testing::Values("light", "dark"),
                         [](const auto& theme) { return std::string(theme.param); });

// A first launch: every onboarding step names its controls.
class AccessibleOnboardingTest : public TavrinProcessTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AccessibleOnboardingTest, EveryOnboardingStepNamesItsControls) {
    testing::SettingsPortal portal(std::string(GetParam()) == "dark" ? 1u : 2u);
    launch();
    std::vector<std::string> onboarding;
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return !(onboarding = windowsNamed("^Welcome to Tavrin$")).empty(); }, 60s));
    for (const char* step : {"welcome", "permissions", "hotkey"}) {
        testing::runMainLoopFor(500ms);
        std::optional<std::vector<std::string>> problems;
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return (problems = AccessibilityTree::nameProblems("^Welcome to Tavrin$")).has_value(); }, 20s));
        std::string text;
        for (const auto& line : *problems) text += "  " + line + "\n";
        EXPECT_TRUE(problems->empty()) << step << ":\n" << text;
        testing::saveReviewScreenshot("onboarding-" + std::string(step) + "-" + GetParam());
        if (std::string(step) != "hotkey") {
            ASSERT_TRUE(AccessibilityTree::click("^Welcome to Tavrin$", "Next"));
        }
    }
    // The window keeps its size while the hot-key recorder listens.
    const auto before = testing::windowGeometry(onboarding.front());
    ASSERT_TRUE(AccessibilityTree::click("^Welcome to Tavrin$", "Customize"));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::containsPart("^Welcome to Tavrin$", "Press a shortcut combination"); }, 20s));
    const auto resized = [&] {
        const auto now = testing::windowGeometry(onboarding.front());
        return now.width != before.width || now.height != before.height;
    };
    testing::runMainLoopUntil(resized, 2s);
    const auto during = testing::windowGeometry(onboarding.front());
    EXPECT_EQ(during.width, before.width);
    EXPECT_EQ(during.height, before.height);
    testing::saveReviewScreenshot(std::string("onboarding-hotkey-recording-") + GetParam());
    EXPECT_EQ(logCount("[StyleSheet]"), 0);
    EXPECT_EQ(errorOutput().find("Theme parser"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Themes, AccessibleOnboardingTest, ::testing::Values("light", "dark"),
                         [](const auto& theme) { return std::string(theme.param); });

}  // namespace
}  // namespace tavrin
