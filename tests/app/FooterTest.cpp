#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <set>
#include <utility>

#include "ui/FooterShortcutBindings.hpp"
#include "ui/FooterActionsConfig.hpp"
#include "ui/FooterActionsView.hpp"
#include "settings/views/ProfileSwitcherView.hpp"
#include "storage/ProfileManager.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using Held = KeyModifiers;
constexpr KeyModifier Ctrl = KeyModifier::Ctrl;
constexpr KeyModifier Shift = KeyModifier::Shift;
constexpr KeyModifier Alt = KeyModifier::Alt;

FooterActionsConfig everythingOn() {
    FooterActionsConfig c = FooterActionsConfig::menuBar();
    c.enableSaveWorkspaceButton = c.enableNewTabButton = true;
    c.enableFocusPanelShortcuts = c.enableClosePanelShortcut = c.enableCloseAllPanelsShortcut = true;
    return c;
}

TEST(FooterConfig, MenuBarFooterShowsItsButtonsAndBindsItsKeys) {
    const auto config = FooterActionsConfig::menuBar();
    EXPECT_EQ(config.horizontalPadding, 10);
    EXPECT_EQ(config.verticalPadding, 8);
    const auto bindings = FooterShortcutBindings::bindings(config);
    auto action = [&](std::uint32_t key, Held held) {
        auto found = FooterShortcutBindings::match(bindings, key, held);
        return found ? std::optional<std::pair<FooterKeyAction, int>>({found->action, found->index}) : std::nullopt;
    };
    using A = FooterKeyAction;
    const std::pair<std::pair<std::uint32_t, Held>, std::optional<std::pair<A, int>>> table[] = {
        {{'k', {Ctrl}}, std::pair{A::commandPalette, 0}},
        {{'0', {Ctrl}}, std::pair{A::gemShortcut, 0}},
        {{'9', {Ctrl}}, std::pair{A::gemShortcut, 9}},
        {{'r', {Ctrl}}, std::pair{A::reload, 0}},
        {{'m', {Ctrl}}, std::pair{A::switchModel, 0}},
        {{'l', {Ctrl}}, std::pair{A::toggleWebViewMenu, 0}},
        {{'d', {Ctrl}}, std::pair{A::toggleBookmark, 0}},
        {{'e', {Ctrl}}, std::pair{A::exportConversation, 0}},
        {{'f', {Ctrl}}, std::pair{A::fullscreen, 0}},
        {{'b', {Ctrl}}, std::pair{A::toggleSidebar, 0}},
        {{',', {Ctrl}}, std::pair{A::settings, 0}},
        {{'q', {Ctrl}}, std::pair{A::quit, 0}},
        {{'p', {Ctrl}}, std::pair{A::pin, 0}},
        {{'n', {Ctrl}}, std::pair{A::newWindow, 0}},
        {{'h', {Ctrl}}, std::pair{A::showHotkeys, 0}},
        {{'S', {Ctrl, Shift}}, std::pair{A::screenshot, 0}},
        // Not bound in the menu bar: panels, closing, new tab; nor other modifier sets.
        {{'w', {Ctrl}}, std::nullopt},
        {{'W', {Ctrl, Shift}}, std::nullopt},
        {{'1', {Alt}}, std::nullopt},
        {{'t', {Ctrl}}, std::nullopt},
        {{'P', {Ctrl, Shift}}, std::nullopt},
        {{'k', {Ctrl, Alt}}, std::nullopt},
        {{'k', {}}, std::nullopt},
    };
    for (const auto& [key, expected] : table) {
        EXPECT_EQ(action(key.first, key.second), expected) << char(key.first);
    }
}

TEST(FooterConfig, PairsThatShareAKeyAreToldApartByModifiers) {
    const auto bindings = FooterShortcutBindings::bindings(everythingOn());
    EXPECT_EQ(FooterShortcutBindings::match(bindings, 'w', {Ctrl})->action, FooterKeyAction::closePanel);
    EXPECT_EQ(FooterShortcutBindings::match(bindings, 'W', {Ctrl, Shift})->action, FooterKeyAction::closeAllPanels);
    EXPECT_EQ(FooterShortcutBindings::match(bindings, '1', {Alt})->index, 0);
    EXPECT_EQ(FooterShortcutBindings::match(bindings, '3', {Alt})->index, 2);
    EXPECT_EQ(FooterShortcutBindings::match(bindings, '1', {Ctrl})->action, FooterKeyAction::gemShortcut);
    EXPECT_TRUE(FooterShortcutBindings::bindings(FooterActionsConfig{}).empty());
}

class FooterActionsViewTest : public ::testing::Test {
protected:
    void SetUp() override { ProfileManager::resetSharedForTesting(); }
    void TearDown() override { ProfileManager::resetSharedForTesting(); }
    testing::TempXdg home_;
};

TEST_F(FooterActionsViewTest, KeysReachTheirCallbacksAndMissingOnesDoNothing) {
    std::vector<std::string> calls;
    FooterActionsView::Inputs inputs;
    inputs.config = everythingOn();
    inputs.onGemShortcut = [&](int digit) { calls.push_back("gem" + std::to_string(digit)); };
    inputs.onFocusPanel = [&](int panel) { calls.push_back("panel" + std::to_string(panel)); };
    inputs.onExportConversationShortcut = [&]() { calls.push_back("export"); };
    inputs.onNewTab = [&]() { calls.push_back("newTab"); };
    inputs.canAddPanel = false;
    FooterActionsView::Environment environment;
    environment.showSettings = [&]() { calls.push_back("settings"); };
    environment.isPinned = []() { return false; };
    auto* bar = Gtk::make_managed<FooterActionsView>(inputs, environment);
    Gtk::Window window;
    window.set_child(*bar);

    using M = Gdk::ModifierType;
    EXPECT_TRUE(bar->handleKey('0', M::CONTROL_MASK));
    EXPECT_TRUE(bar->handleKey('9', M::CONTROL_MASK));
    EXPECT_TRUE(bar->handleKey('1', M::ALT_MASK));
    EXPECT_TRUE(bar->handleKey('e', M::CONTROL_MASK));
    EXPECT_TRUE(bar->handleKey(',', M::CONTROL_MASK));
    // Bound, but the window is full: Ctrl+T does nothing. Ctrl+R has no callback: nothing.
    EXPECT_TRUE(bar->handleKey('t', M::CONTROL_MASK));
    EXPECT_TRUE(bar->handleKey('r', M::CONTROL_MASK));
    // Caps Lock does not matter; Ctrl+Alt+K is not a footer key.
    EXPECT_TRUE(bar->handleKey('K', M::CONTROL_MASK | M::LOCK_MASK));
    EXPECT_FALSE(bar->handleKey('k', M::CONTROL_MASK | M::ALT_MASK));
    EXPECT_EQ(calls, (std::vector<std::string>{"gem0", "gem9", "panel0", "export", "settings"}));

    auto* add = bar->button(FooterActionsView::Button::addPanel);
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->get_sensitive());
    EXPECT_EQ(add->get_tooltip_text(), "Maximum panels reached");
    bar->setCanAddPanel(true);
    EXPECT_TRUE(add->get_sensitive());
    EXPECT_TRUE(bar->handleKey('t', M::CONTROL_MASK));
    EXPECT_EQ(calls.back(), "newTab");

    // A switched-on button without its callback is shown and does nothing.
    auto* save = bar->button(FooterActionsView::Button::saveWorkspace);
    ASSERT_NE(save, nullptr);
    g_signal_emit_by_name(save->gobj(), "clicked");
    EXPECT_EQ(calls.back(), "newTab");
}

TEST_F(FooterActionsViewTest, ButtonsFollowTheConfigurationInTheirPlaces) {
    FooterActionsView::Inputs inputs;
    inputs.config = FooterActionsConfig::menuBar();
    FooterActionsView bar(inputs, {});
    using B = FooterActionsView::Button;
    for (auto shown : {B::settings, B::quit, B::shortcuts, B::slashCommands, B::workspaces, B::exportConversation,
                       B::screenshot, B::pin, B::newWindow}) {
        EXPECT_NE(bar.button(shown), nullptr);
    }
    EXPECT_EQ(bar.button(B::saveWorkspace), nullptr);
    EXPECT_EQ(bar.button(B::addPanel), nullptr);
    EXPECT_EQ(bar.button(B::quit)->get_tooltip_text(), "Quit (Ctrl+Q)");
    EXPECT_EQ(bar.button(B::pin)->get_tooltip_text(), "Pin to Tray");

    // The pin says its state: coloured while pinned, and its help names what a press does.
    for (const bool floating : {false, true}) {
        bool pinned = false;
        std::function<void()> pinChanged;
        FooterActionsView::Environment environment;
        environment.isPinned = [&] { return pinned; };
        environment.setPinned = [&](bool value) {
            pinned = value;
            if (pinChanged) pinChanged();
        };
        environment.observePinned = [&](std::function<void()> changed) {
            pinChanged = std::move(changed);
            return sigc::connection();
        };
        environment.isFloatingWindowMode = [floating] { return floating; };
        FooterActionsView pinBar(inputs, environment);
        auto* pin = pinBar.button(B::pin);
        EXPECT_EQ(pin->get_tooltip_text(), floating ? "Keep window on top" : "Pin to Tray");
        EXPECT_FALSE(pin->has_css_class("accent"));
        g_signal_emit_by_name(pin->gobj(), "clicked");
        EXPECT_TRUE(pinned);
        EXPECT_EQ(pin->get_tooltip_text(), floating ? "Stop keeping window on top" : "Unpin from Tray");
        EXPECT_TRUE(pin->has_css_class("accent"));
    }

    FooterActionsView empty(FooterActionsView::Inputs{}, {});
    EXPECT_EQ(empty.button(B::settings), nullptr);
    EXPECT_FALSE(empty.handleKey('k', Gdk::ModifierType::CONTROL_MASK));
}

TEST_F(FooterActionsViewTest, ProfileMenuNeedsTwoProfilesAndASwitchAction) {
    FooterActionsView::Inputs withAction;
    withAction.config = FooterActionsConfig::menuBar();
    withAction.onSwitchProfile = [](const std::string&) {};
    FooterActionsView::Inputs withoutAction = withAction;
    withoutAction.onSwitchProfile = nullptr;

    FooterActionsView oneProfile(withAction, {});
    EXPECT_EQ(oneProfile.profileSwitcher(), nullptr);

    ProfileManager::shared().createProfile("Work", "briefcase.fill");
    ASSERT_EQ(ProfileManager::shared().profiles().size(), 2u);
    EXPECT_NE(oneProfile.profileSwitcher(), nullptr);  // follows the profile list
    FooterActionsView noAction(withoutAction, {});
    EXPECT_EQ(noAction.profileSwitcher(), nullptr);
}

}  // namespace
}  // namespace tavrin
