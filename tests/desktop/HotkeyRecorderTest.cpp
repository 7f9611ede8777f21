#include <gtest/gtest.h>

#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/searchentry.h>
#include <gtkmm/window.h>

#include <string>

#include "app/CarbonHotKey.hpp"
#include "DesktopFixture.hpp"
#include "app/DesktopIntegration.hpp"
#include "app/MenuBarPlaceholderContent.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "onboarding/views/HotkeyStepView.hpp"
#include "onboarding/views/OnboardingView.hpp"
#include "platform/hotkey/X11HotKeyCenter.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "settings/views/ShortcutsSettingsView.hpp"
#include "settings/views/ShortcutsView.hpp"
#include "KeyboardInput.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

bool showsTextNow(Gtk::Widget& root, const std::string& text);

// The first visible button under `root` showing `text`, alone or beside an icon.
Gtk::Button* findButton(Gtk::Widget& root, const std::string& text) {
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* button = dynamic_cast<Gtk::Button*>(child); button && button->is_drawable()) {
            if (button->get_label() == Glib::ustring(text) || showsTextNow(*button, text)) return button;
        }
        if (auto* found = findButton(*child, text)) return found;
    }
    return nullptr;
}

bool showsTextNow(Gtk::Widget& root, const std::string& text) {
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(child);
            label && label->is_drawable() && label->get_text() == Glib::ustring(text)) {
            return true;
        }
        if (showsTextNow(*child, text)) return true;
    }
    return false;
}

bool showsText(Gtk::Widget& root, const std::string& text) {
    return testing::runMainLoopUntil([&] { return showsTextNow(root, text); }, 3s);
}

// Pages of a stack come on screen at the end of their transition; wait for the button.
void click(Gtk::Widget& root, const std::string& text) {
    Gtk::Button* button = nullptr;
    testing::runMainLoopUntil([&] { return (button = findButton(root, text)) != nullptr; }, 3s);
    ASSERT_NE(button, nullptr) << text;
    // What a click does (activate() would wait for the press animation first).
    g_signal_emit_by_name(button->gobj(), "clicked");
    testing::runMainLoopFor(100ms);
}

class StepPermissions : public OnboardingPermissions {
public:
    bool isAccessibilityGranted() override { return true; }
    bool isMicrophoneGranted() override { return true; }
    void requestAccessibility() override {}
    void requestMicrophone(std::function<void()> done) override { done(); }
};

// The desktop's hot key as the app keeps it: registered from the stored preference, again on
// every change, toggling the presentation.
class HotkeyRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.manager->setup(&MenuBarPlaceholderContent::create);
        integration.registerHotKey();
        ASSERT_TRUE(integration.hasHotKey());
    }
    void TearDown() override {
        window.hide();
        fixture.manager->closePresentation();
    }

    bool stored(std::uint32_t keyCode, std::uint32_t modifiers) {
        return testing::runMainLoopUntil(
            [&] { return preferences.carbonKeyCode() == keyCode && preferences.carbonModifiers() == modifiers; });
    }

    testing::DesktopFixture fixture;
    X11HotKeyCenter center;
    ShortcutPreferences preferences;
    DesktopIntegration integration{*fixture.manager, center, preferences};
    ObserverToken reRegister = NotificationCenter::defaultCenter().observe(notifications::globalHotkeyDidChange,
                                                                           [this] { integration.registerHotKey(); });
    int toggles = 0;
    ObserverToken toggleCount =
        NotificationCenter::defaultCenter().observe(notifications::hotkeyToggleTriggered, [this] { ++toggles; });
    Gtk::Window window;
};

TEST_F(HotkeyRecorderTest, TheHotKeyStepRecordsAKeyAndPassesWhenThatKeyIsPressed) {
    StepPermissions permissions;
    OnboardingView::Services services{permissions, OnboardingViewModel::Session::x11, preferences, center, {}};
    auto* view = Gtk::make_managed<OnboardingView>(services, [] {});
    window.set_title("Onboarding under test");
    window.set_child(*view);
    testing::giveKeyboardTo(window);
    auto& model = view->viewModel();
    for (int step = 0; step < 2; ++step) {
        click(*view, "Next");
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return rawValue(model.currentStep()) == step + 1; }));
    }
    ASSERT_EQ(model.currentStep(), OnboardingStep::hotkey);
    EXPECT_TRUE(showsText(*view, "Try it now!"));
    EXPECT_FALSE(findButton(*view, "Next")->get_sensitive());

    // Customize: the recorder listens and takes Ctrl+Alt+J from the keyboard.
    click(*view, "Customize");
    EXPECT_TRUE(showsText(*view, "Press a shortcut combination..."));
    testing::giveKeyboardTo(window);
    testing::pressKeys("ctrl+alt+j");
    ASSERT_TRUE(stored(38, 0x1800));
    click(*view, "Done");
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return showsText(*view, "J"); }));
    EXPECT_FALSE(model.hotkeyTested());

    // The old hot key is let go; the recorded one toggles and passes the test.
    testing::pressKeys("ctrl+super+a");
    testing::runMainLoopFor(500ms);
    EXPECT_EQ(toggles, 0);
    EXPECT_FALSE(model.hotkeyTested());
    testing::pressKeys("ctrl+alt+j");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return model.hotkeyTested(); }));
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(showsText(*view, "Perfect! You've learned the shortcut"));
    EXPECT_TRUE(findButton(*view, "Next")->get_sensitive());
}

TEST_F(HotkeyRecorderTest, TheRecorderSeesTheCurrentHotKeyOnlyWhileItListensOnScreen) {
    bool floating = false;
    int styleChanges = 0;
    auto* pane = Gtk::make_managed<ShortcutsSettingsView>(preferences, center,
                                                          ShortcutsSettingsView::WindowStyle{[&] { return floating; },
                                                                                             [&] {
                                                                                                 floating = !floating;
                                                                                                 ++styleChanges;
                                                                                             }});
    window.set_title("Shortcuts pane under test");
    window.set_child(*pane);
    testing::giveKeyboardTo(window);
    EXPECT_TRUE(showsText(*pane, "Ctrl+Super+A"));

    // Listening: the grab is paused, so the current hot key reaches the recorder, not the toggle.
    click(*pane, "Change...");
    testing::giveKeyboardTo(window);
    testing::pressKeys("ctrl+super+a");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return showsText(*pane, "Ctrl+Super+A"); }));
    testing::runMainLoopFor(300ms);
    EXPECT_EQ(toggles, 0);

    // A stored hot key that another program holds (Ctrl+Alt+K) is not ours: the pane says so.
    // (Its key presses go to that program, so the recorder itself never sees them.)
    X11HotKeyCenter otherProgram;
    auto taken = otherProgram.registerHotKey(CarbonHotKey::fromCarbon(40, 0x1800), [] {});
    ASSERT_TRUE(taken);
    EXPECT_EQ(findButton(*pane, "Reset to Default"), nullptr);  // absent while the default is stored
    click(*pane, "Done");
    preferences.setHotkey(40, 0x1800);
    ASSERT_TRUE(stored(40, 0x1800));
    EXPECT_TRUE(showsText(*pane, hotKeyProblems::keyTaken));
    EXPECT_FALSE(integration.hasHotKey());
    click(*pane, "Change...");
    EXPECT_TRUE(showsText(*pane, "Press a shortcut combination..."));
    click(*pane, "Reset to Default");
    ASSERT_TRUE(stored(0, 0x1100));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return integration.hasHotKey(); }));
    EXPECT_FALSE(showsTextNow(*pane, hotKeyProblems::keyTaken));

    // Done hides the recorder: the hot key is grabbed again and toggles.
    click(*pane, "Done");
    testing::pressKeys("ctrl+super+a");
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return toggles == 1; }));

    // The window style: choosing the selected one changes nothing.
    click(*pane, "Popover");
    EXPECT_EQ(styleChanges, 0);
    click(*pane, "Floating Window");
    EXPECT_EQ(styleChanges, 1);
    EXPECT_TRUE(floating);
}

// The searched sheet shows a collapsed section's matching rows; clearing the search folds it
// again; "Done" closes the sheet's window.
TEST(ShortcutsSheetTest, CollapsedSectionsShowTheirMatchesWhileSearching) {
    testing::TempXdg home;
    ShortcutPreferences preferences;
    Gtk::Window window;
    window.set_title("Keyboard Shortcuts under test");
    window.set_hide_on_close(true);  // as the Keyboard Shortcuts window is
    auto* sheet = Gtk::make_managed<ShortcutsView>(preferences);
    window.set_child(*sheet);
    window.present();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return window.get_mapped(); }));
    EXPECT_TRUE(showsText(*sheet, "Fullscreen"));
    EXPECT_TRUE(showsText(*sheet, "Super"));  // the global hot key's cap

    click(*sheet, "Navigation");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return sheet->isCollapsed("Navigation"); }));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !showsTextNow(*sheet, "Fullscreen"); }));
    EXPECT_TRUE(showsText(*sheet, "Screenshot"));

    sheet->viewModel().setSearchText("SCREEN");
    EXPECT_TRUE(showsText(*sheet, "Fullscreen"));
    EXPECT_TRUE(showsText(*sheet, "Screenshot"));
    EXPECT_FALSE(showsTextNow(*sheet, "Reload"));
    sheet->viewModel().setSearchText("");
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !showsTextNow(*sheet, "Fullscreen"); }));
    EXPECT_TRUE(showsText(*sheet, "Reload"));

    click(*sheet, "Done");
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !window.get_visible(); }));
}

}  // namespace
}  // namespace tavrin
