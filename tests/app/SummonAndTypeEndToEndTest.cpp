#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "app/RecordingPage.hpp"
#include "app/RunningApp.hpp"
#include "app/TavrinKeyboardFocus.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::runCommand;
using testing::runMainLoopUntil;
using testing::windowsNamed;

using Style = testing::PresentationStyle;
using testing::defaultHotKey;
const std::vector<std::string> words = {"background", "blackboard", "chessboard", "friendship", "lighthouse",
                                        "motorcycle", "playground", "strawberry", "understand", "watermelon"};

// What the page told the site under `prefix` ("/seen/", "/typed/"), as requests for
// "<prefix><load>/<count>/<what>", in the order the page saw it: by load of the page, then by
// count (the requests themselves may overtake one another).
std::vector<std::string> reportedUnder(const testing::FixtureServer& server, const std::string& prefix) {
    std::vector<std::tuple<long long, long, std::string>> reports;
    for (const auto& path : server.requestedUnder(prefix)) {
        const std::string report = path.substr(prefix.size());
        const std::size_t first = report.find('/');
        const std::size_t second = first == std::string::npos ? first : report.find('/', first + 1);
        if (second == std::string::npos) continue;
        char* what = g_uri_unescape_string(report.substr(second + 1).c_str(), nullptr);
        reports.emplace_back(std::stoll(report.substr(0, first)), std::stol(report.substr(first + 1, second - first - 1)),
                             what ? what : "");
        g_free(what);
    }
    std::sort(reports.begin(), reports.end());
    std::vector<std::string> whats;
    for (const auto& report : reports) whats.push_back(std::get<2>(report));
    return whats;
}

// What the prompt holds as the page last told the site under "/typed/<load>/<count>/<text>": the
// latest report of the latest load.
std::string latestPrompt(const testing::FixtureServer& server) {
    const auto typed = reportedUnder(server, "/typed/");
    return typed.empty() ? std::string() : typed.back();
}

// Whether the page of the presentation is what has the keyboard, as a screen reader hears it.
bool pageHasTheKeyboard() {
    const auto focused = AccessibilityTree::focused("^Tavrin$");
    return focused && focused->second == "Gemini conversation";
}

// Users summon and type at once: the hot key or `tavrin --toggle`, then a question typed without
// waiting for the window to be announced, for its page or for the page to load. Every key typed
// from the moment the display gives the window the keyboard (asked of the X server every half
// millisecond: what reaches the display before that goes to the window that had the keyboard)
// lands in the page's prompt, in order, at every summon, whichever way it was asked for and in
// either window style.
class SummonAndTypeEndToEndTest : public testing::RunningAppTest, public ::testing::WithParamInterface<Style> {
protected:
    bool floating() const { return GetParam() == Style::floatingWindow; }

    // What the page's prompt holds, as the page last told the site: it only grows here, and the
    // page's reports may come in any order, so the longest is the latest.
    std::string prompt() const {
        std::string longest;
        for (const auto& path : server_.requestedUnder("/typed/")) {
            if (path.size() - 7 > longest.size()) longest = path.substr(7);
        }
        return longest;
    }

    void chooseFloatingWindow() {
        clickTrayMenuItem("Settings");
        ASSERT_TRUE(runMainLoopUntil([] { return !windowsNamed("^Settings$").empty(); }, 30s));
        ASSERT_NO_FATAL_FAILURE(chooseWindowStyle("Floating Window", "Presentation rebuilt as a floating window"));
        ASSERT_TRUE(AccessibilityTree::press("^Settings$", "frame", "Settings"));
        ASSERT_TRUE(runMainLoopUntil([] { return windowsNamed("^Settings$").empty(); }, 30s));
    }

    // Starts the program on a site whose home is `page`, settled in the tray with its presentation
    // prepared, in the test's window style.
    void launchInStyle(const std::string& page) {
        server_.addPage("/", page);
        launch();
        waitUntilReady();
        ASSERT_TRUE(waitForLog("Popover prepared for its first show"));
        if (floating()) {
            ASSERT_NO_FATAL_FAILURE(chooseFloatingWindow());
        }
    }

    // One summon by `summonAndType`, which asks for the presentation and types `word` at once.
    // Once the page has taken the keyboard, a full stop typed after the word closes what this
    // summon brought; then the presentation is hidden the same way. Returns what the summon
    // brought into the prompt, the full stop taken off.
    std::string summonOnce(const std::function<void(const std::string&)>& summonAndType,
                           const std::function<void()>& hide, const std::string& word, const std::string& which) {
        const std::string before = prompt();
        summonAndType(word);
        // The page holds the keyboard: what is typed now reaches it whatever came before.
        EXPECT_TRUE(runMainLoopUntil(pageHasTheKeyboard, 30s)) << which << ": the page never took the keyboard";
        runCommand({"xdotool", "type", "."});
        std::string now;
        const bool closed = runMainLoopUntil(
            [&] {
                now = prompt();
                return now.size() > before.size() && now.back() == '.';
            },
            20s);
        EXPECT_TRUE(closed) << which << ": the prompt holds \"" << now << "\"";
        hide();
        EXPECT_TRUE(runMainLoopUntil([] { return windowsNamed("^Tavrin$").empty(); }, 30s)) << which;
        if (!closed || now.compare(0, before.size(), before) != 0) return {};
        return now.substr(before.size(), now.size() - before.size() - 1);
    }

    // What the page saw of the keyboard since its `from`th report ("/seen/"), how far it scrolled
    // left aside.
    std::vector<std::string> seenSince(std::size_t from) const {
        std::vector<std::string> seen;
        const auto all = reportedUnder(server_, "/seen/");
        for (std::size_t i = from; i < all.size(); ++i) {
            if (all[i] != "scrolled") seen.push_back(all[i]);
        }
        return seen;
    }
    std::size_t seenCount() const { return reportedUnder(server_, "/seen/").size(); }

    // Waits until the page has seen `expected.size()` things since `from`, and tells what it saw
    // and how long after the call it came.
    void awaitSeen(std::size_t from, const std::vector<std::string>& expected, const std::string& which) {
        std::vector<std::string> seen;
        const auto typed = std::chrono::steady_clock::now();
        runMainLoopUntil([&] { return (seen = seenSince(from)).size() >= expected.size(); }, 30s);
        EXPECT_EQ(seen, expected) << which;
        std::cout
            << which << ": reached the page after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - typed).count()
            << " ms" << std::endl;
    }

    // Five summons of a page without a prompt: at each, `atOnce` typed right after the summon,
    // which the page sees as `seenAtOnce`, and Down End once the page has the keyboard; then the
    // presentation is hidden. `afterFirst` runs once the first summon is over.
    void typeAtFiveSummons(const std::vector<std::string>& atOnce, const std::vector<std::string>& seenAtOnce,
                           const std::function<void()>& afterFirst = {}) {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        for (int summon = 1; summon <= 5; ++summon) {
            const std::string which = "summon " + std::to_string(summon);
            const std::size_t before = seenCount();
            launchAgain("--toggle");
            EXPECT_TRUE(testing::waitUntilItHasTheKeyboard(display, 30s)) << which;
            std::vector<std::string> press = {"xdotool", "key", "--delay", "12"};
            press.insert(press.end(), atOnce.begin(), atOnce.end());
            runCommand(press);
            awaitSeen(before, seenAtOnce, which + ", typed at once");

            // Later, once the page has the keyboard, as at once.
            ASSERT_TRUE(runMainLoopUntil(pageHasTheKeyboard, 30s)) << which;
            const std::size_t later = seenCount();
            runCommand({"xdotool", "key", "--delay", "12", "Down", "End"});
            awaitSeen(later, {"key:ArrowDown", "key:End"}, which + ", typed later");

            launchAgain("--toggle");
            ASSERT_TRUE(runMainLoopUntil([] { return windowsNamed("^Tavrin$").empty(); }, 30s)) << which;
            if (summon == 1 && afterFirst) afterFirst();
        }
        XCloseDisplay(display);
        const auto all = reportedUnder(server_, "/seen/");
        EXPECT_NE(std::find(all.begin(), all.end(), "scrolled"), all.end()) << "the keys did not scroll the page";
        EXPECT_EQ(logCount("keys dropped"), 0);
    }

    // Ten summons one way; returns how many of the letters typed arrived, and fails on each
    // summon that lost one.
    std::size_t summonTenTimes(const std::string& way, const std::function<void(const std::string&)>& summonAndType,
                               const std::function<void()>& hide) {
        std::size_t kept = 0;
        std::size_t typed = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string which = way + " summon " + std::to_string(i + 1);
            const std::string arrived = summonOnce(summonAndType, hide, words[i], which);
            EXPECT_EQ(arrived, words[i]) << which;
            typed += words[i].size();
            kept += std::min(arrived.size(), words[i].size());
        }
        std::cout << "Letters kept after " << way << ": " << kept << " of " << typed << std::endl;
        return kept;
    }
};

TEST_P(SummonAndTypeEndToEndTest, EveryKeyTypedRightAfterTheSummonLandsInThePrompt) {
    ASSERT_NO_FATAL_FAILURE(launchInStyle(testing::recordingPage));

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto typeOnceItHasTheKeyboard = [&](const std::string& word) {
        EXPECT_TRUE(testing::waitUntilItHasTheKeyboard(display, 30s)) << "the display never gave it the keyboard";
        runCommand({"xdotool", "type", "--delay", "12", word});
    };
    summonTenTimes(
        "tavrin --toggle",
        [&](const std::string& word) {
            launchAgain("--toggle");
            typeOnceItHasTheKeyboard(word);
        },
        [&] { launchAgain("--toggle"); });
    summonTenTimes(
        "the hot key",
        [&](const std::string& word) {
            runCommand({"xdotool", "key", defaultHotKey});
            typeOnceItHasTheKeyboard(word);
        },
        [&] {
            runCommand({"xdotool", "key", defaultHotKey});
        });
    XCloseDisplay(display);
}

// A page that has loaded without a prompt, its keyboard on a button (the sign-in page's account
// chooser, a settings page of the web application), takes what is typed where its keyboard is:
// keys typed at once after a summon reach it in order (arrows scroll it, Space presses the
// button), and so do keys typed once the page has the keyboard. Nothing is held back for a prompt
// that never comes, and nothing is dropped.
TEST_P(SummonAndTypeEndToEndTest, OnAPageWithoutAPromptKeysReachThePageWhereItsKeyboardIs) {
    ASSERT_NO_FATAL_FAILURE(launchInStyle(testing::buttonPage));
    ASSERT_NO_FATAL_FAILURE(
        typeAtFiveSummons({"Down", "Down", "space"}, {"key:ArrowDown", "key:ArrowDown", "key: ", "pressed"}));
    EXPECT_EQ(logCount("did not take the keys typed ahead in time"), 0);
}

// The web application draws its prompt with its own scripts, seconds after its load event on a
// slow network or machine: at the first summon while the page preloads, and at the summon after
// a Reload. A word typed at once after such a summon lands whole in the prompt once it comes,
// and so does one typed after it has come; with nothing typed ahead, the prompt still has the
// keyboard when it comes. Three launches, each prompt coming 1.5 s or 4 s after the load.
TEST_P(SummonAndTypeEndToEndTest, KeysTypedWhileThePageLoadsReachAPromptDrawnAfterItsLoad) {
    server_.addPage("/held.png", "", "image/png");
    int launches = 0;
    if (floating()) {
        // The window style is the user's choice, kept from one launch to the next.
        server_.addPage("/", testing::recordingPage);
        launch();
        ++launches;
        waitUntilReady();
        ASSERT_NO_FATAL_FAILURE(chooseFloatingWindow());
        quit();
    }
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto drawnCount = [&] { return server_.requestedUnder("/drawn/").size(); };
    const auto awaitPrompt = [&](const std::string& expected, const std::string& which) {
        EXPECT_TRUE(runMainLoopUntil([&] { return latestPrompt(server_) == expected; }, 30s))
            << which << ": the prompt holds \"" << latestPrompt(server_) << "\"";
    };
    const std::pair<int, int> delays[] = {{1500, 4000}, {4000, 1500}, {1500, 4000}};
    for (int round = 0; round < 3; ++round) {
        const auto [first, second] = delays[round];
        const std::string which = "launch " + std::to_string(round + 1);
        SCOPED_TRACE(which);
        server_.addPage("/", testing::latePromptPage(first));
        server_.holdAnswers("/held.png");
        launch();
        ++launches;
        ASSERT_TRUE(waitForLogCount("Tray item registered with the StatusNotifierWatcher", launches));
        ASSERT_TRUE(waitForLogCount("[WebView] decidePolicyFor response", launches));

        // Typed at once after the summon, while the page loads: it waits for the prompt.
        const int held = logCount("Holding keys typed ahead until the page can take them");
        const std::size_t drawn = drawnCount();
        launchAgain("--toggle");
        EXPECT_TRUE(testing::waitUntilItHasTheKeyboard(display, 30s));
        runCommand({"xdotool", "type", "--delay", "12", "lighthouse"});
        ASSERT_TRUE(waitForLogCount("Holding keys typed ahead until the page can take them", held + 1, 30s));
        server_.release("/held.png");
        awaitPrompt("lighthouse", which + ", prompt after " + std::to_string(first) + " ms, typed at once");
        EXPECT_EQ(drawnCount(), drawn + 1);
        // Typed once the prompt is there.
        runCommand({"xdotool", "type", "--delay", "12", " strawberry"});
        awaitPrompt("lighthouse strawberry", which + ", typed after the prompt came");

        // Reloaded, hidden and summoned again while the page loads, with nothing typed ahead: the
        // prompt has the keyboard when it comes.
        server_.addPage("/", testing::latePromptPage(second));
        server_.holdAnswers("/held.png");
        const int heldImages = server_.requestCount("/held.png");
        ASSERT_TRUE(runMainLoopUntil(pageHasTheKeyboard, 30s));
        runCommand({"xdotool", "key", "ctrl+r"});
        ASSERT_TRUE(runMainLoopUntil([&] { return server_.requestCount("/held.png") > heldImages; }, 30s))
            << "Ctrl+R did not reload the page";
        launchAgain("--toggle");
        ASSERT_TRUE(runMainLoopUntil([] { return windowsNamed("^Tavrin$").empty(); }, 30s));
        launchAgain("--toggle");
        EXPECT_TRUE(testing::waitUntilItHasTheKeyboard(display, 30s));
        server_.release("/held.png");
        ASSERT_TRUE(runMainLoopUntil([&] { return drawnCount() > drawn + 1; }, 30s)) << "the prompt never came";
        runCommand({"xdotool", "type", "--delay", "12", "watermelon"});
        awaitPrompt("watermelon", which + ", prompt after " + std::to_string(second) + " ms, nothing typed ahead");
        EXPECT_EQ(logCount("keys dropped"), 0);
        EXPECT_EQ(logCount("did not take the keys typed ahead in time"), 0);
        quit();
    }
    XCloseDisplay(display);
}

// The web application moves to another view with the history API (its address changes, the page
// does not load) and draws the new view's prompt a moment later: a word typed at once after a
// summon at which the page moves waits for that prompt, and lands in it whole, at every summon.
TEST_P(SummonAndTypeEndToEndTest, KeysTypedAsThePageMovesToAnotherViewReachItsNewPrompt) {
    ASSERT_NO_FATAL_FAILURE(launchInStyle(testing::movingPage));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // What the page last heard of its visibility: "visible" once it has heard it is shown,
    // "hidden" once it has heard it is hidden.
    const auto lastHeard = [&] {
        const auto heard = reportedUnder(server_, "/heard/");
        return heard.empty() ? std::string() : heard.back();
    };
    // Hides the presentation, until the page has heard that it is hidden (a page hidden and shown
    // again before it heard of either hears of neither, and does not move).
    const auto hide = [&](const std::string& which) {
        launchAgain("--toggle");
        ASSERT_TRUE(runMainLoopUntil([] { return windowsNamed("^Tavrin$").empty(); }, 30s)) << which;
        ASSERT_TRUE(runMainLoopUntil([&] { return lastHeard() == "hidden"; }, 30s))
            << which << ": the page last heard it is " << lastHeard();
    };
    // The page in the presentation once, until it has drawn its prompt there (a floating window
    // loads it at its first show) and has heard it is shown, as it is at every summon after.
    const std::size_t drawn = server_.requestedUnder("/drawn/").size();
    launchAgain("--toggle");
    ASSERT_TRUE(runMainLoopUntil(pageHasTheKeyboard, 30s));
    ASSERT_TRUE(runMainLoopUntil([&] { return server_.requestedUnder("/drawn/").size() > drawn; }, 30s));
    ASSERT_TRUE(runMainLoopUntil([&] { return lastHeard() == "visible"; }, 30s))
        << "the page in the shown window last heard it is " << lastHeard();
    ASSERT_NO_FATAL_FAILURE(hide("the first show"));
    for (int summon = 1; summon <= 5; ++summon) {
        const std::string which = "summon " + std::to_string(summon);
        const std::size_t moves = server_.requestedUnder("/moved/").size();
        launchAgain("--toggle");
        EXPECT_TRUE(testing::waitUntilItHasTheKeyboard(display, 30s)) << which;
        runCommand({"xdotool", "type", "--delay", "12", words[summon - 1]});
        EXPECT_TRUE(runMainLoopUntil([&] { return latestPrompt(server_) == words[summon - 1]; }, 30s))
            << which << ": the prompt holds \"" << latestPrompt(server_) << "\"";
        EXPECT_GT(server_.requestedUnder("/moved/").size(), moves) << which << ": the page did not move at the summon";
        ASSERT_NO_FATAL_FAILURE(hide(which));
    }
    EXPECT_EQ(logCount("keys dropped"), 0);
    EXPECT_EQ(logCount("did not take the keys typed ahead in time"), 0);
    XCloseDisplay(display);
}

// A page loaded long ago without a prompt and with nothing focused has no prompt to come: keys
// typed at a summon reach it at once, where its keyboard is (arrows and End scroll it), never
// held for the hold's whole patience. (At the first summon, right after the page loaded, or as
// it loads in a floating window's first show, its prompt may still come: those keys wait.)
TEST_P(SummonAndTypeEndToEndTest, OnAPageLoadedLongAgoWithNothingFocusedKeysReachItAtOnce) {
    ASSERT_NO_FATAL_FAILURE(launchInStyle(testing::promptlessPage));
    int heldLong = 0;
    ASSERT_NO_FATAL_FAILURE(typeAtFiveSummons({"Down", "End"}, {"key:ArrowDown", "key:End"}, [&] {
        heldLong = logCount("did not take the keys typed ahead in time");
    }));
    // Once the page had been loaded a while, no hold ran out: the keys went in because the page
    // could take them.
    EXPECT_EQ(logCount("did not take the keys typed ahead in time"), heldLong);
}

// Keys typed at once after a summon are the keyboard's keys, not only their letters: an arrow
// among the letters, Shift+Return on a page where Return sends, a dead key on a layout that has
// one. After every summon the prompt holds what the same keys give once the page has the
// keyboard, and nothing was sent.
class KeysTypedAheadEndToEndTest : public testing::RunningAppTest {
protected:
    // What the page's prompt holds, as the page last told the site.
    std::string prompt() const {
        long latest = -1;
        std::string text;
        for (const auto& path : server_.requestedUnder("/typed/")) {
            const std::string report = path.substr(7);
            const std::size_t slash = report.find('/');
            if (slash == std::string::npos) continue;
            const long count = std::stol(report.substr(0, slash));
            if (count <= latest) continue;
            latest = count;
            char* unescaped = g_uri_unescape_string(report.substr(slash + 1).c_str(), nullptr);
            text = unescaped ? unescaped : "";
            g_free(unescaped);
        }
        return text;
    }
};

// The X server's keyboard layout for as long as it lives, the usual one again afterwards.
class KeyboardLayout {
public:
    KeyboardLayout(const std::string& layout, const std::string& variant) {
        runCommand({"setxkbmap", "-layout", layout, "-variant", variant});
    }
    ~KeyboardLayout() { runCommand({"setxkbmap", "-layout", "us", "-variant", ""}); }
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;
};

TEST_F(KeysTypedAheadEndToEndTest, KeysTypedAtOnceAfterASummonReachThePageAsTheKeyboardTypesThem) {
    // The US international layout, whose apostrophe key is a dead acute, from before the start.
    const KeyboardLayout international("us", "intl");
    server_.addPage("/", testing::sendingPage);
    launch();
    waitUntilReady();
    ASSERT_TRUE(waitForLog("Popover prepared for its first show"));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string prompt;
    };
    const Case cases[] = {
        {"an arrow among the letters", {"a", "b", "Left", "c"}, "acb"},
        {"Shift+Return where Return sends", {"a", "b", "shift+Return", "c", "d"}, "ab\ncd"},
        {"a dead key", {"dead_acute", "e"}, "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        for (int summon = 1; summon <= 5; ++summon) {
            const std::string which = std::string(c.name) + ", summon " + std::to_string(summon);
            launchAgain("--toggle");
            EXPECT_TRUE(testing::waitUntilItHasTheKeyboard(display, 30s)) << which;
            std::vector<std::string> press = {"xdotool", "key", "--delay", "12"};
            press.insert(press.end(), c.keys.begin(), c.keys.end());
            runCommand(press);
            // Once the page has the keyboard, a full stop at the end closes what this summon brought.
            ASSERT_TRUE(runMainLoopUntil(pageHasTheKeyboard, 30s)) << which << ": the page never took the keyboard";
            runCommand({"xdotool", "key", "ctrl+End", "period"});
            std::string now;
            EXPECT_TRUE(runMainLoopUntil(
                [&] {
                    now = prompt();
                    return !now.empty() && now.back() == '.';
                },
                20s))
                << which << ": the prompt holds \"" << now << "\"";
            EXPECT_EQ(now, c.prompt + ".") << which;
            // An empty prompt for the next summon.
            runCommand({"xdotool", "key", "ctrl+a", "BackSpace"});
            EXPECT_TRUE(runMainLoopUntil([&] { return prompt().empty(); }, 20s)) << which;
            launchAgain("--toggle");
            ASSERT_TRUE(runMainLoopUntil([] { return windowsNamed("^Tavrin$").empty(); }, 30s)) << which;
        }
    }
    EXPECT_TRUE(server_.requestedUnder("/sent/").empty())
        << "a question was sent: " << server_.requestedUnder("/sent/").front();
    XCloseDisplay(display);
}

// While the page is still loading, what is typed at once after a summon waits for it, and a key
// of the window's typed after those keys waits behind them: the page takes the keys typed before
// it, and then it acts (Tab takes the keyboard on from the page, Ctrl+K opens the palette, and
// what is typed after it goes where it leads).
TEST_F(KeysTypedAheadEndToEndTest, KeysTypedBeforeAWindowKeyReachTheLoadingPageBeforeItActs) {
    server_.addPage("/", testing::slowPage);
    server_.addPage("/held.png", "", "image/png");
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {"Tab", {"a", "b", "Tab"}, [] { return !pageHasTheKeyboard(); }},
        {"Ctrl+K", {"a", "b", "ctrl+k", "x"},
         [] { return AccessibilityTree::fieldText("^Tavrin$", "Search commands") == std::optional<std::string>("x"); }},
    };
    int launches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A launch whose page stays loading until the test lets its picture come; ready once it
        // is in the tray and its page has begun to come (the log and the tray's stand-in still
        // hold what the launches before did).
        server_.holdAnswers("/held.png");
        launch();
        ++launches;
        ASSERT_TRUE(waitForLogCount("Tray item registered with the StatusNotifierWatcher", launches));
        ASSERT_TRUE(waitForLogCount("[WebView] decidePolicyFor response", launches));
        const std::size_t reportsBefore = reportedUnder(server_, "/typed/").size();
        const int held = logCount("Holding keys typed ahead until the page can take them");
        launchAgain("--toggle");
        EXPECT_TRUE(testing::waitUntilItHasTheKeyboard(display, 30s));
        std::vector<std::string> press = {"xdotool", "key", "--delay", "12"};
        press.insert(press.end(), c.keys.begin(), c.keys.end());
        runCommand(press);
        ASSERT_TRUE(waitForLogCount("Holding keys typed ahead until the page can take them", held + 1, 30s));
        EXPECT_EQ(reportedUnder(server_, "/typed/").size(), reportsBefore) << "the page took keys while it loaded";
        server_.release("/held.png");

        const auto prompt = [&] {
            const auto typed = reportedUnder(server_, "/typed/");
            return typed.size() > reportsBefore ? typed.back() : std::string();
        };
        EXPECT_TRUE(runMainLoopUntil([&] { return prompt() == "ab"; }, 20s)) << "the prompt holds \"" << prompt() << "\"";
        EXPECT_TRUE(runMainLoopUntil(c.acted, 20s)) << "the window's key did not act";
        EXPECT_EQ(prompt(), "ab") << "what came after the window's key went to the page";
        EXPECT_EQ(logCount("keys dropped"), 0);
        quit();
        server_.release("/held.png");
    }
    XCloseDisplay(display);
}

// A page that shows its prompt but never finishes loading (its last bytes never come): the
// prompt it drew after the summon takes the keyboard, and the keys held for the page reach it by
// the hold's give-up at the latest.
TEST_F(KeysTypedAheadEndToEndTest, APromptDrawnByAPageThatNeverFinishesLoadingGetsTheHeldKeys) {
    server_.addPage("/", testing::neverLoadedPage);
    server_.addPage("/held.png", "", "image/png");
    server_.addPage("/draw", "", "text/plain");
    server_.holdAnswers("/held.png");
    server_.holdAnswers("/draw");
    launch();
    ASSERT_TRUE(waitForLog("Tray item registered with the StatusNotifierWatcher"));
    ASSERT_TRUE(runMainLoopUntil([&] { return server_.requestCount("/draw") > 0; }, 60s));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    launchAgain("--toggle");
    EXPECT_TRUE(testing::waitUntilItHasTheKeyboard(display, 30s));
    runCommand({"xdotool", "type", "--delay", "12", "playground"});
    ASSERT_TRUE(waitForLog("Holding keys typed ahead until the page can take them", 30s));
    // The prompt comes after the summon asked for it, while the page still loads.
    server_.release("/draw");
    ASSERT_TRUE(runMainLoopUntil([&] { return !server_.requestedUnder("/drawn/").empty(); }, 30s));
    EXPECT_TRUE(runMainLoopUntil([&] { return latestPrompt(server_) == "playground"; }, 60s))
        << "the prompt holds \"" << latestPrompt(server_) << "\"";
    EXPECT_EQ(logCount("keys dropped"), 0);
    XCloseDisplay(display);
    quit();
    server_.release("/held.png");
}

INSTANTIATE_TEST_SUITE_P(Styles, SummonAndTypeEndToEndTest, ::testing::Values(Style::popover, Style::floatingWindow),
                         testing::presentationStyleName);

}  // namespace
}  // namespace tavrin
