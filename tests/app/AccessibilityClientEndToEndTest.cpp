#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "app/FloatingWindow.hpp"
#include "app/RunningApp.hpp"
#include "core/AppConstants.hpp"
#include "support/BackgroundReader.hpp"
#include "support/FileChooserPortal.hpp"
#include "support/WaylandCompositor.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::WaylandCompositor;
using testing::windowsNamed;

// An accessibility client that walks the program's windows by index asks with a count it read a
// moment earlier; windows show and hide in between (the popover drawn off screen at launch, every
// summon, a change of window style). The program answers and stays up, whenever it is asked.
class AccessibilityClientEndToEndTest : public testing::RunningAppTest {
protected:
    // The client's question past the windows; the program answers it and is still running
    // (one that ends while it answers leaves the question unanswered).
    ::testing::AssertionResult answeredPastTheWindows(const std::string& when) {
        if (!AccessibilityTree::askPastWindows())
            return ::testing::AssertionFailure() << "no answer " << when << "\n" << errorOutput();
        if (g_subprocess_get_identifier(process_) == nullptr)
            return ::testing::AssertionFailure() << "the program ended " << when << "\n" << errorOutput();
        return ::testing::AssertionSuccess();
    }

    // Whatever the client gets (an answer, or none while no window is up), the program is still
    // running after it.
    ::testing::AssertionResult stillUpAfterAClientAsked(const std::string& when) {
        const std::string answer = AccessibilityTree::askPastWindows(2s);
        if (answer == "ended" || g_subprocess_get_identifier(process_) == nullptr)
            return ::testing::AssertionFailure() << "the program ended " << when << "\n" << errorOutput();
        return ::testing::AssertionSuccess() << answer;
    }

    // "tavrin --toggle", then until the compositor shows (or no longer shows) the presentation.
    bool toggleUntil(const WaylandCompositor& compositor, bool shown) {
        // With the program gone, the command would start a new one.
        if (g_subprocess_get_identifier(process_) == nullptr) return false;
        launchAgain("--toggle");
        return testing::runMainLoopUntil([&] { return compositor.shows("Tavrin") == shown; }, 15s);
    }
};

TEST_F(AccessibilityClientEndToEndTest, AClientAskingPastTheWindowsIsAnsweredAtEveryTurn) {
    launch();
    waitUntilReady();
    // Settled in the tray, the popover drawn off screen once and hidden.
    ASSERT_TRUE(waitForLog("Popover prepared for its first show"));
    ASSERT_TRUE(answeredPastTheWindows("at launch"));

    // A summon and a hide.
    activate();
    ASSERT_TRUE(testing::runMainLoopUntil([] { return !windowsNamed("^Tavrin$").empty(); }, 30s));
    ASSERT_TRUE(answeredPastTheWindows("with the popover shown"));
    activate();
    ASSERT_TRUE(testing::runMainLoopUntil([] { return windowsNamed("^Tavrin$").empty(); }, 30s))
        << diagnosticLog(home_.appData() / "Logs");
    ASSERT_TRUE(answeredPastTheWindows("after a summon and hide"));

    // The window style to a floating window and back, from Settings, asked after each change
    // and after Settings closed.
    clickTrayMenuItem("Settings");
    ASSERT_TRUE(testing::runMainLoopUntil([] { return !windowsNamed("^Settings$").empty(); }, 30s));
    chooseWindowStyle("Floating Window", "Presentation rebuilt as a floating window");
    ASSERT_TRUE(answeredPastTheWindows("after the switch to a floating window"));
    chooseWindowStyle("Popover", "Presentation rebuilt as a tray popover");
    ASSERT_TRUE(answeredPastTheWindows("after the switch back to the popover"));
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "frame", "Settings"));
    ASSERT_TRUE(testing::runMainLoopUntil([] { return windowsNamed("^Settings$").empty(); }, 30s));
    ASSERT_TRUE(answeredPastTheWindows("with every window hidden after a style switch"));

    // The tray shows the new popover, and it hides again.
    activate();
    ASSERT_TRUE(testing::runMainLoopUntil([] { return !windowsNamed("^Tavrin$").empty(); }, 30s));
    EXPECT_EQ(logCount("called but popover or button is nil"), 0);
    activate();
    ASSERT_TRUE(testing::runMainLoopUntil([] { return windowsNamed("^Tavrin$").empty(); }, 30s));
    ASSERT_TRUE(answeredPastTheWindows("after the new popover's summon and hide"));
}

// A screen reader listening as the program is used hears every summon (the popover becoming the
// active window) before the page takes the keyboard: a reader that hears the page's focus first
// takes the window for one already active and never says it. It keeps the program through
// window-style switches and Settings closing: no window is made hidden or destroyed hidden,
// which GTK 4.8 announces as the program itself gone.
TEST_F(AccessibilityClientEndToEndTest, AListeningReaderHearsEverySummonAndKeepsTavrin) {
    launch();
    waitUntilReady();
    ASSERT_TRUE(waitForLog("Popover prepared for its first show"));
    testing::BackgroundReader reader({"listen"});
    ASSERT_TRUE(reader.waitFor("listening"));

    // A summon from the tray and the hide after it; `which` names it in a failure.
    const auto summonAndHide = [&](const std::string& which) {
        const std::size_t before = reader.printedSoFar().size();
        const auto heard = [&] { return reader.printedSoFar().substr(before); };
        activate();
        ASSERT_TRUE(testing::runMainLoopUntil([] { return !windowsNamed("^Tavrin$").empty(); }, 30s)) << which;
        // The window announced, and the page holding the keyboard, read by what it shows.
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] {
                const auto focused = AccessibilityTree::focused("^Tavrin$");
                return heard().find("active Tavrin") != std::string::npos && focused &&
                       focused->second == "Gemini conversation";
            },
            20s))
            << which << ": the window was not announced, or the page lacks the keyboard:\n"
            << heard() << AccessibilityTree::dump("^Tavrin$");
        // Nothing took the keyboard before the window was announced.
        const std::string since = heard();
        EXPECT_EQ(since.substr(0, since.find("active Tavrin")).find("focused "), std::string::npos)
            << which << ":\n"
            << since;
        activate();
        ASSERT_TRUE(testing::runMainLoopUntil([] { return windowsNamed("^Tavrin$").empty(); }, 30s)) << which;
    };
    const auto closeSettings = [] {
        ASSERT_TRUE(AccessibilityTree::press("^Settings$", "frame", "Settings"));
        ASSERT_TRUE(testing::runMainLoopUntil([] { return windowsNamed("^Settings$").empty(); }, 30s));
    };

    for (int summon = 1; summon <= 10; ++summon) {
        ASSERT_NO_FATAL_FAILURE(summonAndHide("popover summon " + std::to_string(summon)));
    }
    clickTrayMenuItem("Settings");
    ASSERT_TRUE(testing::runMainLoopUntil([] { return !windowsNamed("^Settings$").empty(); }, 30s));
    chooseWindowStyle("Floating Window", "Presentation rebuilt as a floating window");
    ASSERT_NO_FATAL_FAILURE(closeSettings());
    for (int summon = 1; summon <= 3; ++summon) {
        ASSERT_NO_FATAL_FAILURE(summonAndHide("floating window summon " + std::to_string(summon)));
    }
    clickTrayMenuItem("Settings");
    ASSERT_TRUE(testing::runMainLoopUntil([] { return !windowsNamed("^Settings$").empty(); }, 30s));
    chooseWindowStyle("Popover", "Presentation rebuilt as a tray popover");
    ASSERT_NO_FATAL_FAILURE(closeSettings());

    const std::string heard = reader.finish();
    EXPECT_EQ(heard.find("removed-self"), std::string::npos) << heard;
    EXPECT_NE(heard.find("reachable"), std::string::npos) << heard;
}

// On Wayland no window can be shown where nobody sees it, so nothing hidden is kept: the
// presentation's window goes at each hide and Settings at its close. A client asking past the
// windows gets the last shown window, or no answer while none is up; the program stays up.
TEST_F(AccessibilityClientEndToEndTest, OnWaylandAClientAskingPastTheWindowsNeverEndsTavrin) {
    WaylandCompositor& weston = startCompositor(WaylandCompositor::Kind::weston);
    if (!weston.running()) GTEST_SKIP() << weston.why();
    launchOnCompositor();
    waitUntilReady();
    EXPECT_TRUE(stillUpAfterAClientAsked("at launch"));

    ASSERT_TRUE(toggleUntil(weston, true));
    ASSERT_TRUE(answeredPastTheWindows("with the popover shown"));
    ASSERT_TRUE(toggleUntil(weston, false));
    ASSERT_TRUE(stillUpAfterAClientAsked("after a show and hide"));

    clickTrayMenuItem("Settings");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return weston.shows("Settings"); }, 30s));
    ASSERT_TRUE(answeredPastTheWindows("with Settings shown"));
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "frame", "Settings"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !weston.shows("Settings"); }, 30s));
    ASSERT_TRUE(stillUpAfterAClientAsked("after Settings closed"));

    clickTrayMenuItem("Settings");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return weston.shows("Settings"); }, 30s));
    chooseWindowStyle("Floating Window", "Presentation rebuilt as a floating window");
    ASSERT_TRUE(answeredPastTheWindows("after the switch to a floating window"));
    ASSERT_TRUE(AccessibilityTree::press("^Settings$", "frame", "Settings"));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !weston.shows("Settings"); }, 30s));
    ASSERT_TRUE(stillUpAfterAClientAsked("with every window gone after the switch"));
    ASSERT_TRUE(toggleUntil(weston, true));
    ASSERT_TRUE(toggleUntil(weston, false));
    ASSERT_TRUE(stillUpAfterAClientAsked("after the floating window's show and hide"));

    // A reader walking the windows by index from a count it read up to 300 ms earlier, through
    // 30 shows and hides.
    testing::BackgroundReader reader({"walk-by-index", "600"});
    for (int cycle = 0; cycle < 30; ++cycle) {
        ASSERT_TRUE(toggleUntil(weston, true)) << "show " << cycle;
        ASSERT_TRUE(toggleUntil(weston, false)) << "hide " << cycle;
        ASSERT_NE(g_subprocess_get_identifier(process_), nullptr) << "the program ended in cycle " << cycle;
    }
    const std::string tally = reader.finish();
    EXPECT_NE(tally.find("ended 0"), std::string::npos) << tally;
    EXPECT_TRUE(std::regex_search(tally, std::regex("answered [1-9]"))) << tally;
}

// The export's save dialog comes and goes while a reader walks the windows by index without
// pause: Save writes the file, Cancel writes nothing, and the program stays up through both;
// with GTK's own dialog (the test's bus has no desktop portal), a window of the program, and with
// the desktop's file chooser portal, whose dialog is in the portal's process.
enum class SaveDialog { gtksOwn, portals };

class WaylandSaveDialogEndToEndTest : public AccessibilityClientEndToEndTest,
                                      public ::testing::WithParamInterface<SaveDialog> {};

TEST_P(WaylandSaveDialogEndToEndTest, SaveAndCancelInTheExportsSaveDialogKeepTavrinAsAReaderAsks) {
    WaylandCompositor& weston = startCompositor(WaylandCompositor::Kind::weston);
    if (!weston.running()) GTEST_SKIP() << weston.why();
    std::optional<testing::FileChooserPortal> portal;
    if (GetParam() == SaveDialog::portals) portal.emplace();
    server_.addPageFromFile("/", std::filesystem::path("export") / "late.html");
    const std::filesystem::path folder = home_.root() / "Documents";
    std::filesystem::create_directories(folder);
    launchOnCompositor();
    waitUntilReady();
    testing::BackgroundReader reader({"walk-by-index", "600", "0"});
    // The answer's effect in the log, or the program gone.
    auto loggedOrEnded = [&](const std::string& line) {
        return testing::runMainLoopUntil(
            [&] { return logCount(line) > 0 || g_subprocess_get_identifier(process_) == nullptr; }, 60s);
    };

    // Export as JSON from the presentation's footer, up to the save dialog.
    auto exportUpToTheSaveDialog = [&](int round) {
        if (!weston.shows("Tavrin")) {
            ASSERT_TRUE(toggleUntil(weston, true));
        }
        ASSERT_TRUE(testing::runMainLoopUntil(
            [] { return AccessibilityTree::click("^Tavrin$", "Export conversation"); }, 30s));
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return weston.shows("Export Conversation"); }, 30s));
        ASSERT_TRUE(AccessibilityTree::press("^Export Conversation$", "radio button", "JSON"));
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return AccessibilityTree::isChecked("^Export Conversation$", "radio button", "JSON") == true; },
            20s));
        ASSERT_TRUE(AccessibilityTree::click("^Export Conversation$", "Save"));
        ASSERT_TRUE(testing::runMainLoopUntil(
            [] { return !AccessibilityTree::exists("^Export Conversation$", "JSON"); }, 30s));
        ASSERT_TRUE(waitForLogCount("Showing save dialog with ", round, 120s));
        if (portal) {
            ASSERT_TRUE(testing::runMainLoopUntil([&] { return portal->open(); }, 30s));
        } else {
            ASSERT_TRUE(testing::runMainLoopUntil(
                [] { return AccessibilityTree::exists("^Export Conversation$", "Cancel"); }, 30s))
                << AccessibilityTree::dump(".*");
            // A reader says it is a dialog, as it says GTK's save dialog in any program.
            EXPECT_TRUE(AccessibilityTree::exists("^Export Conversation$", "Export Conversation", "dialog"))
                << AccessibilityTree::dump("^Export Conversation$");
        }
    };

    ASSERT_NO_FATAL_FAILURE(exportUpToTheSaveDialog(1));
    const auto file = folder / "conversation.json";
    if (portal) {
        portal->choose(file);
    } else {
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return AccessibilityTree::type("^Export Conversation$", file.string()); }, 20s));
        ASSERT_TRUE(AccessibilityTree::click("^Export Conversation$", "Save"));
    }
    ASSERT_TRUE(loggedOrEnded("Conversation saved as .json in " + folder.string() + "\n"));
    ASSERT_NE(g_subprocess_get_identifier(process_), nullptr) << "the program ended after Save\n" << errorOutput();
    ASSERT_TRUE(waitForLogCount("[ExportManager] Export process completed", 1));
    EXPECT_TRUE(std::filesystem::exists(file));

    ASSERT_NO_FATAL_FAILURE(exportUpToTheSaveDialog(2));
    if (portal) {
        portal->cancel();
    } else {
        ASSERT_TRUE(AccessibilityTree::click("^Export Conversation$", "Cancel"));
    }
    ASSERT_TRUE(loggedOrEnded("Export cancelled by user"));
    ASSERT_NE(g_subprocess_get_identifier(process_), nullptr) << "the program ended after Cancel\n" << errorOutput();
    ASSERT_TRUE(waitForLogCount("[ExportManager] Export process completed", 2));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !weston.shows("Export Conversation"); }, 30s));

    const std::string tally = reader.finish();
    EXPECT_NE(tally.find("ended 0"), std::string::npos) << tally;
    EXPECT_TRUE(std::regex_search(tally, std::regex("answered [1-9]"))) << tally;
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) written.push_back(entry.path());
    EXPECT_EQ(written, std::vector<std::filesystem::path>{file});
    // With the portal, the program made no dialog of its own.
    EXPECT_EQ(logCount("using GTK's own"), portal ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, WaylandSaveDialogEndToEndTest,
                         ::testing::Values(SaveDialog::gtksOwn, SaveDialog::portals),
                         [](const ::testing::TestParamInfo<SaveDialog>& dialog) {
                             return dialog.param == SaveDialog::portals ? "Portal" : "GtksOwn";
                         });

// A toggle shows the presentation on screen, as the compositor tells, every time: 100 toggles,
// none lost, on weston and on sway.
class WaylandToggleEndToEndTest : public AccessibilityClientEndToEndTest,
                                  public ::testing::WithParamInterface<WaylandCompositor::Kind> {};

TEST_P(WaylandToggleEndToEndTest, EveryToggleShowsOrHidesThePresentation) {
    WaylandCompositor& compositor = startCompositor(GetParam());
    if (!compositor.running()) GTEST_SKIP() << compositor.why();
    launchOnCompositor();
    waitUntilReady();
    int lost = 0;
    for (int toggle = 0; toggle < 100; ++toggle) {
        const bool shown = toggle % 2 == 0;
        if (toggleUntil(compositor, shown)) continue;
        ++lost;
        ADD_FAILURE() << "toggle " << toggle << (shown ? " showed nothing" : " hid nothing");
        break;
    }
    EXPECT_EQ(lost, 0);
}

// A busy compositor lists a new window at once and draws it (telling the program it entered the
// output) only later. A toggle pressed as soon as the window appears hides it; it does not take
// the window for one the compositor never got and show another.
TEST_F(AccessibilityClientEndToEndTest, OnABusyCompositorATogglePressedAsTheWindowAppearsHidesIt) {
    WaylandCompositor& sway = startCompositor(WaylandCompositor::Kind::sway, WaylandCompositor::Pace::slow);
    if (!sway.running()) GTEST_SKIP() << sway.why();
    launchOnCompositor();
    waitUntilReady();
    for (int cycle = 1; cycle <= 3; ++cycle) {
        ASSERT_TRUE(toggleUntil(sway, true)) << "show " << cycle;
        ASSERT_TRUE(toggleUntil(sway, false)) << "hide " << cycle;
        ASSERT_TRUE(waitForLogCount("Popover is not pinned, closing it", cycle, 15s))
            << "the toggle of hide " << cycle << " showed a new window instead";
    }
}

// Sway tiles a normal window over the whole screen. The tile is the compositor's arrangement, not
// a frame the user gave the floating window: every show draws its first frame at the window's own
// size, which costs what the popover's does, rather than at the last tile's, which delays the map
// and with it the keyboard; and the tile is never remembered. With a keyboard on the seat, as every
// user has, sway tells the tile and the activation in one configure; without one, the tile first.
class TilingCompositorEndToEndTest : public AccessibilityClientEndToEndTest,
                                     public ::testing::WithParamInterface<bool> {};

TEST_P(TilingCompositorEndToEndTest, TheFloatingWindowShowsAtItsOwnSizeEveryTimeAndNeverKeepsTheTile) {
    const bool keyboard = GetParam();
    WaylandCompositor& sway = startCompositor(WaylandCompositor::Kind::sway);
    if (!sway.running()) GTEST_SKIP() << sway.why();
    if (keyboard) {
        ASSERT_TRUE(sway.addKeyboard()) << sway.why();
    }
    // A returning user who chose the floating window earlier.
    UserDefaults::standard().setBool("useFloatingWindowMode", true);
    launchOnCompositor();
    waitUntilReady();
    const auto remembered = [] {
        return UserDefaults(UserDefaults::standard().file()).stringForKey(FloatingWindow::frameDefaultsKey);
    };
    for (int show = 1; show <= 4; ++show) {
        ASSERT_TRUE(toggleUntil(sway, true)) << "show " << show;
        EXPECT_EQ(sway.ownSizeOf("Tavrin"), std::pair(floatingWindowWidth, floatingWindowHeight)) << "show " << show;
        const auto tile = sway.tileOf("Tavrin");
        ASSERT_TRUE(tile) << "show " << show;
        ASSERT_NE(*tile, std::pair(floatingWindowWidth, floatingWindowHeight)) << "sway tiled nothing";
        ASSERT_TRUE(toggleUntil(sway, false)) << "hide " << show;
        const auto frame = FloatingWindow::parseFrame(remembered());
        EXPECT_TRUE(!frame || std::pair(frame->width, frame->height) == std::pair(floatingWindowWidth, floatingWindowHeight))
            << "after hide " << show << " the window remembers " << remembered() << ", sway's tile being "
            << tile->first << " by " << tile->second;
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, TilingCompositorEndToEndTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& keyboard) {
                             return keyboard.param ? "WithAKeyboard" : "WithoutAKeyboard";
                         });

// "tavrin --toggle" twice at once while Tavrin is hidden, as a user who pressed a key bound to it
// twice: the second toggle comes before the compositor has put the first one's window on screen,
// and hides it all the same. Every pair ends hidden, in each window style.
class WaylandTogglePairEndToEndTest : public AccessibilityClientEndToEndTest,
                                      public ::testing::WithParamInterface<bool> {};

TEST_P(WaylandTogglePairEndToEndTest, ASecondToggleWhileTheShowIsOnItsWayHidesIt) {
    const bool floating = GetParam();
    WaylandCompositor& weston = startCompositor(WaylandCompositor::Kind::weston);
    if (!weston.running()) GTEST_SKIP() << weston.why();
    launchOnCompositor();
    waitUntilReady();
    if (floating) {
        clickTrayMenuItem("Settings");
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return weston.shows("Settings"); }, 30s));
        chooseWindowStyle("Floating Window", "Presentation rebuilt as a floating window");
        ASSERT_TRUE(AccessibilityTree::press("^Settings$", "frame", "Settings"));
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !weston.shows("Settings"); }, 30s));
    }
    const std::string showLine = floating ? "Showing floating window" : "Popover is hidden, showing it";
    const std::string hideLine = floating ? "Hiding floating window" : "Popover is not pinned, closing it";

    // Ten pairs in each style: the log writes one line at most twenty times a minute, and a pair
    // that shows twice writes the show's line twice.
    constexpr int pairs = 10;
    int leftShown = 0;
    for (int pair = 1; pair <= pairs; ++pair) {
        const int decided = logCount(showLine) + logCount(hideLine);
        const int hidden = logCount(hideLine);
        // The second started as soon as the first, as a key bound to the command pressed twice.
        GSubprocess* first = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, nullptr, TAVRIN_BINARY, "--toggle", nullptr);
        GSubprocess* second = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, nullptr, TAVRIN_BINARY, "--toggle", nullptr);
        for (GSubprocess* toggle : {first, second}) {
            ASSERT_NE(toggle, nullptr);
            g_subprocess_wait(toggle, nullptr, nullptr);
            g_object_unref(toggle);
        }
        // The program has answered both toggles.
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return logCount(showLine) + logCount(hideLine) >= decided + 2; }, 60s))
            << "pair " << pair << "\n"
            << diagnosticLog(home_.appData() / "Logs");
        if (logCount(hideLine) == hidden + 1) {
            ASSERT_TRUE(testing::runMainLoopUntil([&] { return !weston.shows("Tavrin"); }, 30s)) << "pair " << pair;
            continue;
        }
        // Both toggles showed it: hidden again once it is on screen, for the next pair.
        ++leftShown;
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return weston.shows("Tavrin"); }, 30s)) << "pair " << pair;
        ASSERT_TRUE(toggleUntil(weston, false)) << "pair " << pair;
    }
    EXPECT_EQ(leftShown, 0) << leftShown << " of " << pairs << " pairs of toggles left the presentation shown";
}

INSTANTIATE_TEST_SUITE_P(Styles, WaylandTogglePairEndToEndTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& floating) {
                             return floating.param ? "FloatingWindow" : "Popover";
                         });

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandToggleEndToEndTest,
                         ::testing::Values(WaylandCompositor::Kind::weston, WaylandCompositor::Kind::sway),
                         [](const ::testing::TestParamInfo<WaylandCompositor::Kind>& compositor) {
                             return compositor.param == WaylandCompositor::Kind::weston ? "Weston" : "Sway";
                         });

}  // namespace
}  // namespace tavrin
