#include <gtest/gtest.h>

#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "settings/views/SettingsWindowManager.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

int hiddenWindowCount() {
    int hidden = 0;
    for (auto* window : Gtk::Window::list_toplevels()) {
        if (!window->get_visible()) ++hidden;
    }
    return hidden;
}

TEST(SettingsWindowManagerTest, OneVisibleWindowAndAFreshOneAfterClosingOrAProfileSwitch) {
    SettingsWindowManager manager([]() { return Gtk::make_managed<Gtk::Label>("content"); });
    manager.showSettings();
    Gtk::Window* first = manager.settingsWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_title(), "Settings");
    EXPECT_TRUE(first->get_visible());
    manager.showSettings();
    EXPECT_EQ(manager.settingsWindow(), first);

    // A profile switch while it is on screen replaces it.
    first->set_name("replaced");
    NotificationCenter::defaultCenter().post(notifications::activeProfileDidChange);
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return manager.settingsWindow() && manager.settingsWindow()->get_name() != "replaced"; }));
    Gtk::Window* second = manager.settingsWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->get_visible());

    // Closed, it goes at once: nothing hidden is left among GTK's windows (a screen reader asking
    // past the shown windows would be handed it), a switch opens nothing, and the next one is new.
    second->close();
    EXPECT_EQ(manager.settingsWindow(), nullptr);
    EXPECT_EQ(hiddenWindowCount(), 0);
    NotificationCenter::defaultCenter().post(notifications::activeProfileDidChange);
    testing::runMainLoopFor(std::chrono::milliseconds(100));
    EXPECT_EQ(manager.settingsWindow(), nullptr);
    manager.showSettings();
    ASSERT_NE(manager.settingsWindow(), nullptr);
    EXPECT_TRUE(manager.settingsWindow()->get_visible());
}

}  // namespace
}  // namespace tavrin
