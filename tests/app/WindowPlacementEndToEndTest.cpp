#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "support/AccessibilityTree.hpp"
#include "support/DesktopPanel.hpp"
#include "support/MainLoop.hpp"
#include "support/XSession.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;
using testing::runCommand;
using testing::windowsNamed;

// How far apart two middles may be: halving odd sizes. Windows are measured by the frame a user
// sees: the window manager's title bar counts, GTK's shadow does not.
constexpr int tolerance = 2;

struct Middle {
    int x = 0, y = 0;
};

Middle middleOf(const testing::WindowGeometry& geometry) {
    return {geometry.x + geometry.width / 2, geometry.y + geometry.height / 2};
}

// The middle of the X screen.
Middle screenMiddle() {
    const std::string root = runCommand({"xwininfo", "-root"});
    std::smatch width, height;
    std::regex_search(root, width, std::regex(R"(Width: (\d+))"));
    std::regex_search(root, height, std::regex(R"(Height: (\d+))"));
    return {std::atoi(width[1].str().c_str()) / 2, std::atoi(height[1].str().c_str()) / 2};
}

// The one shown window of that title, once there is one.
std::string windowTitled(const std::string& title) {
    std::vector<std::string> windows;
    testing::runMainLoopUntil([&] { return !(windows = windowsNamed("^" + title + "$")).empty(); }, 30s);
    return windows.empty() ? std::string() : windows.front();
}

// Whether the window's middle comes to rest on `expected` (the window manager places it a moment
// after it shows).
bool centredOn(const std::string& window, Middle expected) {
    return testing::runMainLoopUntil(
        [&] {
            const auto middle = middleOf(testing::frameGeometry(window));
            return std::abs(middle.x - expected.x) <= tolerance && std::abs(middle.y - expected.y) <= tolerance;
        },
        10s);
}

std::string describe(const std::string& window) {
    const auto geometry = testing::frameGeometry(window);
    return std::to_string(geometry.width) + "x" + std::to_string(geometry.height) + " at " +
           std::to_string(geometry.x) + "," + std::to_string(geometry.y);
}

// Ctrl+Q in `window` asks "Quit Tavrin?" over it, the window the key came from, centred there;
// Cancel answers it. `what` names the window in a failure.
void expectQuitQuestionOver(const std::string& window, const std::string& what) {
    runCommand({"xdotool", "windowfocus", "--sync", window});
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+q"});
    const std::string question = windowTitled("Quit Tavrin\\?");
    ASSERT_FALSE(question.empty());
    EXPECT_EQ(testing::transientFor(question), window) << "the question is not " << what << "'s own";
    EXPECT_TRUE(centredOn(question, middleOf(testing::frameGeometry(window))))
        << "the question at " << describe(question) << ", " << what << " at " << describe(window);
    ASSERT_TRUE(testing::runMainLoopUntil([] { return AccessibilityTree::click("Quit Tavrin\\?", "Cancel"); }, 20s));
    ASSERT_TRUE(testing::runMainLoopUntil([] { return windowsNamed("^Quit Tavrin\\?$").empty(); }, 30s));
}

// A main window opens in the middle of the screen, and the profile picker near its top; the
// quit question asked in Settings over Settings; a gem's edit page opened from the Settings
// window opens centred over it; a workspace from the tray's menu opens in the middle of the
// screen, whichever window has the focus.
TEST_F(EndToEndTest, NewWindowsOpenCentredOverTheWindowTheyCameFromOrTheScreen) {
    launch();
    waitUntilReady();
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return column("SELECT title FROM gem ORDER BY title").size() == 2; }, 60s));
    const Middle screen = screenMiddle();

    launchAgain();
    const std::string main = windowTitled("Tavrin");
    ASSERT_FALSE(main.empty());
    EXPECT_TRUE(centredOn(main, screen)) << "a main window at " << describe(main);

    // Ctrl+Shift+P: the profile picker over the window, across its middle, near its top.
    runCommand({"xdotool", "windowfocus", "--sync", main});
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    const std::string picker = windowTitled("Switch Profile");
    ASSERT_FALSE(picker.empty());
    EXPECT_EQ(testing::transientFor(picker), main);
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] {
            const auto shown = testing::frameGeometry(picker);
            const auto over = testing::frameGeometry(main);
            // 40 pixels under the top of the window's frame.
            return std::abs(middleOf(shown).x - middleOf(over).x) <= tolerance &&
                   std::abs(shown.y - (over.y + 40)) <= tolerance;
        },
        10s))
        << "the picker at " << describe(picker) << ", its window at " << describe(main);
    runCommand({"xdotool", "windowfocus", "--sync", picker});
    runCommand({"xdotool", "key", "Escape"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Switch Profile$").empty(); }, 30s));

    // The window's panel saved as a workspace, from its footer.
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::click("^Tavrin$", "Save current panels as a workspace"); }, 30s));
    const std::string sheet = windowTitled("Save Workspace");
    ASSERT_FALSE(sheet.empty());
    runCommand({"xdotool", "windowfocus", "--sync", sheet});
    runCommand({"xdotool", "type", "--delay", "20", "Solo"});
    runCommand({"xdotool", "key", "Return"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !column("SELECT name FROM workspace").empty(); }, 30s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Save Workspace$").empty(); }, 30s));

    // Settings over the main window, and a gem's edit page from its list. The main window's page
    // syncs the gems once more, and a list open when that lands draws its rows anew; Settings
    // opens after it, so that the row pressed is the row shown.
    ASSERT_TRUE(waitForLogCount("[AppSetup] Initial sync completed", 2));
    runCommand({"xdotool", "windowfocus", "--sync", main});
    runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+comma"});
    const std::string settings = windowTitled("Settings");
    ASSERT_FALSE(settings.empty());
    EXPECT_TRUE(centredOn(settings, middleOf(testing::frameGeometry(main))))
        << "Settings at " << describe(settings) << ", its window at " << describe(main);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::contains("Settings", "Writing Coach"); }, 20s));
    runCommand({"xdotool", "windowfocus", "--sync", settings});
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::pressInRow("Settings", "Writing Coach", "Edit gem on Gemini"); }, 20s));
    const std::string editor = windowTitled("Edit: Writing Coach");
    ASSERT_FALSE(editor.empty());
    const Middle overSettings = middleOf(testing::frameGeometry(settings));
    EXPECT_TRUE(centredOn(editor, overSettings))
        << "the gem's page at " << describe(editor) << ", Settings at " << describe(settings);

    // Ctrl+Q in Settings asks over Settings, the window the key came from (Settings is not one of
    // the application's own windows, whose active one is the gem's page).
    ASSERT_NO_FATAL_FAILURE(expectQuitQuestionOver(settings, "Settings"));
    runCommand({"xdotool", "windowfocus", "--sync", editor});

    // The tray's Workspaces menu, while the gem's page has the focus.
    clickTrayMenuItem("Solo");
    const std::string workspace = windowTitled("Solo");
    ASSERT_FALSE(workspace.empty());
    EXPECT_TRUE(centredOn(workspace, screen)) << "the workspace at " << describe(workspace);
}

// Where Settings and the profile picker open around the presentation, one after the other as a
// user opens them: the window each is placed against (none: the screen) and where on it.
TEST_F(EndToEndTest, SettingsAndThePickerOpenOverThePresentationOrMidScreen) {
    launch();
    waitUntilReady();
    enum class Spot { middle, nearTop };
    std::string presentation, settings;
    struct Opening {
        std::string what;
        std::function<void()> open;
        std::string title;
        // The window it opens over (known once it has opened); nullptr for the screen.
        const std::string* over;
        Spot spot;
        // Escape closes it before the next opens.
        bool closeAfter;
    };
    const auto press = [](const std::string& window, const char* key) {
        runCommand({"xdotool", "windowfocus", "--sync", window});
        runCommand({"xdotool", "key", "--clearmodifiers", key});
    };
    const std::vector<Opening> openings = {
        {"Settings from the tray's menu", [&] { clickTrayMenuItem("Settings"); }, "Settings", nullptr, Spot::middle,
         true},
        {"Settings from the presentation",
         [&] {
             showPresentation();
             presentation = windowTitled("Tavrin");
             press(presentation, "ctrl+comma");
         },
         "Settings", &presentation, Spot::middle, false},
        // The picker goes over the shown presentation even while Settings has the keyboard.
        {"the picker from Settings over the presentation", [&] { press(settings, "ctrl+shift+p"); }, "Switch Profile",
         &presentation, Spot::nearTop, true},
    };
    const Middle screen = screenMiddle();
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.what);
        ASSERT_NO_FATAL_FAILURE(opening.open());
        const std::string window = windowTitled(opening.title);
        ASSERT_FALSE(window.empty());
        if (opening.title == "Settings") settings = window;
        const std::string over = opening.over ? *opening.over : std::string();
        EXPECT_EQ(testing::transientFor(window), over);
        const bool placed = testing::runMainLoopUntil(
            [&] {
                const auto shown = testing::frameGeometry(window);
                const auto anchor = over.empty() ? testing::WindowGeometry{} : testing::frameGeometry(over);
                const Middle target = over.empty() ? screen : middleOf(anchor);
                if (opening.spot == Spot::nearTop) {
                    // 40 pixels under the top of the window's frame.
                    return std::abs(middleOf(shown).x - target.x) <= tolerance &&
                           std::abs(shown.y - (anchor.y + 40)) <= tolerance;
                }
                return std::abs(middleOf(shown).x - target.x) <= tolerance &&
                       std::abs(middleOf(shown).y - target.y) <= tolerance;
            },
            10s);
        EXPECT_TRUE(placed) << "at " << describe(window) << (over.empty() ? "" : ", over " + describe(over));
        if (opening.closeAfter) {
            press(window, "Escape");
            ASSERT_TRUE(
                testing::runMainLoopUntil([&] { return windowsNamed("^" + opening.title + "$").empty(); }, 30s));
        }
    }
}

// The desktop's panel across the top of the screen, 27 pixels tall, and the window manager's
// work area without its strip: the middle of what the panel leaves free.
Middle belowAPanel(testing::DesktopPanel& panel) {
    EXPECT_TRUE(panel.made());
    std::optional<testing::WindowGeometry> area;
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return (area = testing::DesktopPanel::workArea()) && area->y == 27; },
                                          20s))
        << "the window manager's work area: " << runCommand({"xprop", "-root", "_NET_WORKAREA"});
    return area ? middleOf(*area) : Middle{};
}

// Below a desktop's panel, a window opened from the tray's menu (Settings) opens in the middle of
// the screen that the panel leaves free, not of the whole screen.
TEST_F(EndToEndTest, SettingsFromTheTrayOpensMidWorkAreaBelowThePanel) {
    testing::DesktopPanel panel(27);
    const Middle workArea = belowAPanel(panel);
    launch();
    waitUntilReady();
    clickTrayMenuItem("Settings");
    const std::string settings = windowTitled("Settings");
    ASSERT_FALSE(settings.empty());
    EXPECT_TRUE(centredOn(settings, workArea))
        << "Settings at " << describe(settings) << ", the work area's middle at " << workArea.x << "," << workArea.y;
}

// Cardinals on the root window, set as another program sets them (xprop); put back as they were
// when the object goes, so that the next test's window manager starts from its own.
class RootCardinals {
public:
    explicit RootCardinals(std::vector<std::string> names) {
        for (auto& name : names) kept_.emplace_back(name, get(name));
    }
    ~RootCardinals() {
        for (const auto& [name, values] : kept_) {
            if (values.empty()) {
                runCommand({"xprop", "-root", "-remove", name});
            } else {
                set(name, values);
            }
        }
    }
    RootCardinals(const RootCardinals&) = delete;
    RootCardinals& operator=(const RootCardinals&) = delete;

    // `values` as "0,0,1280,1024".
    static void set(const std::string& name, const std::string& values) {
        runCommand({"xprop", "-root", "-f", name, "32c", "-set", name, values});
    }
    // The values in that form; empty when the property is not set.
    static std::string get(const std::string& name) {
        // "_NET_WORKAREA(CARDINAL) = 0, 27, 1280, 997"
        std::smatch values;
        const std::string property = runCommand({"xprop", "-root", name});
        if (!std::regex_search(property, values, std::regex(R"(\(CARDINAL\) = ([0-9, ]+))"))) return {};
        return std::regex_replace(values[1].str(), std::regex(R"(\s)"), "");
    }

private:
    std::vector<std::pair<std::string, std::string>> kept_;
};

// A window opened from the tray's menu (Settings) after another program left a work area that holds
// none for the current desktop (one rectangle, or a short property): it opens in the middle of the
// screen, and the program stays up.
TEST_F(EndToEndTest, SettingsFromTheTrayOpensMidScreenWhenTheWorkAreaHasNoneForTheDesktop) {
    RootCardinals kept({"_NET_WORKAREA", "_NET_CURRENT_DESKTOP"});
    launch();
    waitUntilReady();
    struct Case {
        std::string what;
        std::string workArea;
        std::string desktop;
    } cases[] = {
        {"one rectangle, on the third desktop", "0,100,1280,900", "2"},
        {"two numbers, on the fourth desktop", "0,100", "3"},
    };
    const Middle screen = screenMiddle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RootCardinals::set("_NET_WORKAREA", c.workArea);
        RootCardinals::set("_NET_CURRENT_DESKTOP", c.desktop);
        clickTrayMenuItem("Settings");
        const std::string settings = windowTitled("Settings");
        ASSERT_FALSE(settings.empty());
        EXPECT_TRUE(centredOn(settings, screen)) << "Settings at " << describe(settings);
        ASSERT_NE(g_subprocess_get_identifier(process_), nullptr) << "the program ended";
        // The window manager left them as they were set while Settings opened.
        EXPECT_EQ(RootCardinals::get("_NET_WORKAREA"), c.workArea);
        EXPECT_EQ(RootCardinals::get("_NET_CURRENT_DESKTOP"), c.desktop);
        runCommand({"xdotool", "windowfocus", "--sync", settings});
        runCommand({"xdotool", "key", "Escape"});
        ASSERT_TRUE(testing::runMainLoopUntil([] { return windowsNamed("^Settings$").empty(); }, 30s));
    }
}

// The first-run window opens in the middle of the screen; Ctrl+Q in it asks "Quit Tavrin?" over
// it, the window the key came from (it is not one of the application's own windows, so the
// application has no active window then).
TEST_F(TavrinProcessTest, OnboardingOpensMidScreenWithItsQuitQuestionOverIt) {
    launch();
    const std::string onboarding = windowTitled("Welcome to Tavrin");
    ASSERT_FALSE(onboarding.empty());
    EXPECT_TRUE(centredOn(onboarding, screenMiddle())) << "the onboarding at " << describe(onboarding);
    expectQuitQuestionOver(onboarding, "the onboarding");
}

TEST_F(TavrinProcessTest, OnboardingOpensMidWorkAreaBelowThePanel) {
    testing::DesktopPanel panel(27);
    const Middle workArea = belowAPanel(panel);
    launch();
    const std::string onboarding = windowTitled("Welcome to Tavrin");
    ASSERT_FALSE(onboarding.empty());
    EXPECT_TRUE(centredOn(onboarding, workArea)) << "the onboarding at " << describe(onboarding)
                                                 << ", the work area's middle at " << workArea.x << "," << workArea.y;
}

}  // namespace
}  // namespace tavrin
