/*
 * Checks FooterActionsView. Each button must carry the action name given by actionOf, a press must
 * activate that action in the window's "win" or "app" group, and disabling add-panel must grey it
 * out with a notice. The tests also cover which buttons each config creates, how the pin button
 * follows its Environment callbacks, and when the profile switcher appears. Views are built from
 * Inputs (config, profiles, switch callback) plus an Environment of pin callbacks. Shared profiles
 * are reset before and after each test.
 */
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <functional>
#include <set>
#include <utility>

#include <giomm/simpleactiongroup.h>

#include "support/MainLoop.hpp"
#include "ui/FooterActionsConfig.hpp"
#include "ui/FooterActionsView.hpp"
#include "settings/views/ProfileSwitcherView.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

class FooterActionsViewTest : public ::testing::Test {
protected:
    void SetUp() override { testing::resetSharedProfiles(); }
    void TearDown() override { testing::resetSharedProfiles(); }
    testing::TempXdg home_;
};

TEST_F(FooterActionsViewTest, EachButtonStartsItsSurfacesNamedActionAndAFullWindowGreysAddPanelOut) {
    FooterActionsView::Inputs inputs;
    inputs.config = FooterActionsConfig::menuBar();
    // menuBar() leaves out Save Workspace and the add-panel button, so both are switched on here;
    // otherwise button() would be nullptr for them.
    inputs.config.enableSaveWorkspaceButton = inputs.config.enableNewTabButton = true;
    auto* bar = Gtk::make_managed<FooterActionsView>(inputs, FooterActionsView::Environment{});
    Gtk::Window window;
    window.set_child(*bar);

    using B = FooterActionsView::Button;
    // Detailed action names: settings carries an empty string target, the others none.
    const std::pair<B, const char*> table[] = {
        {B::settings, "app.settings('')"},
        {B::quit, "app.quit"},
        {B::shortcuts, "win.show-shortcuts"},
        {B::slashCommands, "win.show-slash-commands"},
        {B::workspaces, "win.show-workspaces"},
        {B::exportConversation, "win.export"},
        {B::saveWorkspace, "win.save-workspace"},
        {B::screenshot, "win.screenshot"},
        {B::pin, "win.pin"},
        {B::newWindow, "app.new-window"},
        {B::addPanel, "win.new-tab"},
    };
    for (const auto& [which, detailed] : table) {
        auto* button = bar->button(which);
        ASSERT_NE(button, nullptr) << detailed;
        EXPECT_EQ(FooterActionsView::actionOf(which), detailed);
        Glib::ustring name;
        Glib::VariantBase target;
        // "app.settings('')" splits into name "app.settings" plus its target; only the name is
        // compared with the button's action name.
        Gio::Action::parse_detailed_name_variant(detailed, name, target);
        EXPECT_EQ(button->get_action_name(), name) << detailed;
    }

    // A real press runs the surface's action; a disabled action greys its button out.
    int added = 0;
    auto actions = Gio::SimpleActionGroup::create();
    auto newTab = actions->add_action("new-tab", [&]() { ++added; });
    // Inserted under the "win" prefix, this group is where the button's "win.new-tab" resolves;
    // the lambda counts activations.
    window.insert_action_group("win", actions);
    // Emitting "clicked" goes through the button's action without any real input event.
    g_signal_emit_by_name(bar->button(B::addPanel)->gobj(), "clicked");
    EXPECT_EQ(added, 1);
    newTab->set_enabled(false);
    bar->setCanAddPanel(false);
    // The main loop runs briefly so the button can pick up the disabled action before its
    // sensitivity is read.
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(bar->button(B::addPanel)->get_sensitive());
    EXPECT_EQ(bar->button(B::addPanel)->get_tooltip_text(), "Maximum panels reached");
}

TEST_F(FooterActionsViewTest, ButtonsFollowTheConfigurationInTheirPlaces) {
    FooterActionsView::Inputs inputs;
    inputs.config = FooterActionsConfig::menuBar();
    // No window here: the only checks are which buttons exist and what their tooltips say.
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
        // pinned is read by isPinned and flipped by the "pin" action below, both through
        // references that outlive each pass of the loop.
        bool pinned = false;
        std::function<void()> pinChanged;
        FooterActionsView::Environment environment;
        environment.isPinned = [&] { return pinned; };
        // The view's change callback is kept so the action can call it after flipping pinned; the
        // view then re-reads isPinned to update tooltip and accent. The empty connection is
        // returned only to satisfy the type.
        environment.observePinned = [&](std::function<void()> changed) {
            pinChanged = std::move(changed);
            return sigc::connection();
        };
        // floating picks the tooltip wording: keep-on-top in floating window mode, tray wording
        // otherwise.
        environment.isFloatingWindowMode = [floating] { return floating; };
        auto* pinBar = Gtk::make_managed<FooterActionsView>(inputs, environment);
        Gtk::Window window;
        window.set_child(*pinBar);
        auto actions = Gio::SimpleActionGroup::create();
        actions->add_action("pin", [&]() {
            pinned = !pinned;
            if (pinChanged) pinChanged();
        });
        window.insert_action_group("win", actions);
        auto* pin = pinBar->button(B::pin);
        EXPECT_EQ(pin->get_tooltip_text(), floating ? "Keep window on top" : "Pin to Tray");
        EXPECT_FALSE(pin->has_css_class("accent"));
        g_signal_emit_by_name(pin->gobj(), "clicked");
        EXPECT_TRUE(pinned);
        EXPECT_EQ(pin->get_tooltip_text(), floating ? "Stop keeping window on top" : "Unpin from Tray");
        EXPECT_TRUE(pin->has_css_class("accent"));
    }

    // Default Inputs carry no config, and no buttons are created from it.
    FooterActionsView empty(FooterActionsView::Inputs{}, {});
    EXPECT_EQ(empty.button(B::settings), nullptr);
}

TEST_F(FooterActionsViewTest, ProfileMenuNeedsTwoProfilesAndASwitchAction) {
    FooterActionsView::Inputs withAction;
    withAction.config = FooterActionsConfig::menuBar();
    withAction.onSwitchProfile = [](const std::string&) {};
    withAction.profiles = &testing::sharedProfiles();
    // The copy differs only in having no switch callback, so that alone decides the last check.
    FooterActionsView::Inputs withoutAction = withAction;
    withoutAction.onSwitchProfile = nullptr;

    FooterActionsView oneProfile(withAction, {});
    // After the reset there is one profile, and with one there is no switcher.
    EXPECT_EQ(oneProfile.profileSwitcher(), nullptr);

    testing::sharedProfiles().createProfile("Work", "briefcase.fill");
    ASSERT_EQ(testing::sharedProfiles().profiles().size(), 2u);
    // The same view gains a switcher once the second profile exists, without being rebuilt.
    EXPECT_NE(oneProfile.profileSwitcher(), nullptr);  // follows the profile list
    FooterActionsView noAction(withoutAction, {});
    // Two profiles but no switch callback: still no switcher.
    EXPECT_EQ(noAction.profileSwitcher(), nullptr);
}

}  // namespace
}  // namespace tavrin
