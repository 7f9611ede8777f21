#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/ToastManager.hpp"
#include "support/MainLoop.hpp"
#include "support/XSession.hpp"
#include "windows/views/ToastStackView.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

bool listed(const ToastManager& toasts, const std::string& id) {
    for (const auto& item : toasts.toasts()) {
        if (item.id == id) return true;
    }
    return false;
}

std::vector<std::string> titles(const ToastStackView& stack) {
    std::vector<std::string> result;
    for (auto* view : stack.toastViews()) result.push_back(view->item().title);
    return result;
}

TEST(ToastViews, StackFollowsTheManagersListOldestFirst) {
    ToastManager toasts;
    toasts.show("First", std::nullopt, false, {}, std::nullopt, {}, 60);
    ToastStackView stack(toasts);
    EXPECT_EQ(stack.get_spacing(), 8);
    const auto second = toasts.show("Second", std::nullopt, false, {}, std::nullopt, {}, 60);
    toasts.show("Third", std::nullopt, false, {}, std::nullopt, {}, 60);
    EXPECT_EQ(titles(stack), (std::vector<std::string>{"First", "Second", "Third"}));
    toasts.dismiss(second);
    EXPECT_EQ(titles(stack), (std::vector<std::string>{"First", "Third"}));
}

TEST(ToastViews, ButtonsNeedBothLabelAndCallbackAndDoNotDismiss) {
    ToastManager toasts;
    ToastStackView stack(toasts);
    int renamed = 0;
    toasts.show("Label only", std::string("Rename"), false, {}, std::string("Organize"), {}, 60);
    toasts.show(
        "Callback only", std::nullopt, false, [&] { ++renamed; }, std::nullopt, [&] { ++renamed; }, 60);
    toasts.show(
        "'Chat' added to bookmarks", std::string("Rename"), true, [&] { ++renamed; }, std::string("Organize"), [] {},
        60);
    auto views = stack.toastViews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->actionButton(), nullptr);
    EXPECT_EQ(views[0]->secondaryActionButton(), nullptr);
    EXPECT_EQ(views[1]->actionButton(), nullptr);
    EXPECT_EQ(views[1]->secondaryActionButton(), nullptr);
    ASSERT_NE(views[2]->actionButton(), nullptr);
    ASSERT_NE(views[2]->secondaryActionButton(), nullptr);
    EXPECT_TRUE(views[2]->actionButton()->has_css_class("highlighted"));
    EXPECT_FALSE(views[2]->secondaryActionButton()->has_css_class("highlighted"));
    g_signal_emit_by_name(views[2]->actionButton()->gobj(), "clicked");
    EXPECT_EQ(renamed, 1);
    EXPECT_EQ(toasts.toasts().size(), 3u);
}

// Pointing at a notice that offers nothing to press (no action callback, whatever its labels)
// dismisses it at once, and only it; a notice with an action callback stays under the pointer
// and goes when its time is up, as if the pointer were elsewhere.
TEST(ToastViews, PointingAtANoticeDismissesItOnlyWhenItHasNoActionCallback) {
    ToastManager toasts;
    ToastStackView stack(toasts);
    const auto other = toasts.show("Synced 3 gems", std::nullopt, false, {}, std::nullopt, {}, 60);
    constexpr double seconds = 0.2;
    struct Case {
        const char* what;
        std::optional<std::string> actionLabel;
        ToastItem::Action action;
        std::optional<std::string> secondaryLabel;
        ToastItem::Action secondaryAction;
        bool goesAtOnce;
    };
    const Case cases[] = {
        {"Bookmark removed", std::nullopt, {}, std::nullopt, {}, true},
        {"labels without callbacks", std::string("Rename"), {}, std::string("Organize"), {}, true},
        {"'Chat' added to bookmarks", std::string("Rename"), [] {}, std::nullopt, {}, false},
        {"an action callback without a label", std::nullopt, [] {}, std::nullopt, {}, false},
        {"a secondary callback only", std::nullopt, {}, std::string("Organize"), [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto id =
            toasts.show(c.what, c.actionLabel, false, c.action, c.secondaryLabel, c.secondaryAction, seconds);
        stack.toastViews().back()->pointerEntered();
        if (c.goesAtOnce) {
            EXPECT_FALSE(listed(toasts, id)) << "an informational notice stayed under the pointer";
            EXPECT_EQ(titles(stack), std::vector<std::string>{"Synced 3 gems"});
            continue;
        }
        EXPECT_TRUE(listed(toasts, id));
        EXPECT_TRUE(toasts.hasPendingDismissal(id)) << "the pointer held the notice";
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return !listed(toasts, id); }, 5s))
            << "the notice did not go on its own time";
    }
    EXPECT_TRUE(listed(toasts, other));
}

// A notice whose Rename has the keyboard stays past its time, and once the keyboard has left it
// gets its whole time again, then goes.
TEST(ToastViews, ANoticeStaysWhileItsButtonHasTheKeyboard) {
    // Out of the way of the window, so that the pointer plays no part.
    testing::runCommand({"xdotool", "mousemove", "4000", "4000"});
    ToastManager toasts;
    Gtk::Window window;
    window.set_default_size(400, 300);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    auto* elsewhere = Gtk::make_managed<Gtk::Button>("Elsewhere");
    auto* stack = Gtk::make_managed<ToastStackView>(toasts);
    stack->set_vexpand(true);
    content->append(*elsewhere);
    content->append(*stack);
    window.set_child(*content);
    window.present();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return window.get_mapped(); }));

    constexpr double seconds = 0.2;
    const auto id = toasts.show(
        "'Chat' added to bookmarks", std::string("Rename"), true, [] {}, std::nullopt, {}, seconds);
    ToastView& view = *stack->toastViews().back();
    view.actionButton()->grab_focus();
    EXPECT_FALSE(toasts.hasPendingDismissal(id));
    // A notice of the same time shown after it goes first: the held one has had its time.
    const auto clock = toasts.show("Clock", std::nullopt, false, {}, std::nullopt, {}, seconds);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !listed(toasts, clock); }, 5s));
    EXPECT_TRUE(listed(toasts, id)) << "the notice went while its Rename had the keyboard";

    elsewhere->grab_focus();
    const auto left = std::chrono::steady_clock::now();
    EXPECT_TRUE(toasts.hasPendingDismissal(id));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !listed(toasts, id); }, 5s));
    EXPECT_GE(std::chrono::steady_clock::now() - left, 200ms) << "it did not get its time again";
    window.unset_child();
}

// The pointer reaching a notice that is still sliding in takes it away while GTK is still telling
// the widgets under the pointer of its arrival: the notice goes without GTK being handed a
// widget already gone (a critical, fatal in the tests).
TEST(ToastViews, ANoticePointedAtAsItSlidesInGoesCleanly) {
    testing::runCommand({"xdotool", "mousemove", "4000", "4000"});
    ToastManager toasts;
    Gtk::Window window;
    window.set_title("Notices pointed at");
    window.set_decorated(false);
    window.set_default_size(400, 300);
    auto* stack = Gtk::make_managed<ToastStackView>(toasts);
    stack->set_vexpand(true);
    window.set_child(*stack);
    window.present();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return window.get_mapped(); }));
    std::vector<std::string> windows;
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return !(windows = testing::windowsNamed("^Notices pointed at$")).empty(); }));

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto id = toasts.show("Bookmark removed", std::nullopt, false, {}, std::nullopt, {}, 60);
        auto* revealer = stack->get_last_child();
        ASSERT_NE(revealer, nullptr);
        auto& title = const_cast<Gtk::Label&>(stack->toastViews().back()->titleLabel());
        // Its title shown, not all of it: it is still sliding in.
        double x = 0;
        double y = 0;
        ASSERT_TRUE(testing::runMainLoopUntil([&] {
            return title.get_width() > 0 &&
                   title.translate_coordinates(*revealer, title.get_width() / 2.0, title.get_height() / 2.0, x, y) &&
                   y >= 0 && y < revealer->get_height();
        }));
        ASSERT_TRUE(title.translate_coordinates(window, title.get_width() / 2.0, title.get_height() / 2.0, x, y));
        testing::runCommand({"xdotool", "mousemove", "--window", windows.front(), std::to_string(int(x)),
                             std::to_string(int(y))});
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return !listed(toasts, id) && !stack->get_first_child(); }, 5s))
            << "the notice stayed under the pointer";
        testing::runCommand({"xdotool", "mousemove", "4000", "4000"});
    }
    window.unset_child();
}

// A screen reader announces each notice as it appears: an alert, whatever it offers.
TEST(ToastViews, EveryNoticeIsAnAlert) {
    ToastManager toasts;
    ToastStackView stack(toasts);
    toasts.show("Exported 200 messages", std::nullopt, false, {}, std::nullopt, {}, 60);
    toasts.show(
        "'Chat' added to bookmarks", std::string("Rename"), true, [] {}, std::nullopt, {}, 60);
    for (auto* view : stack.toastViews()) {
        EXPECT_EQ(view->get_accessible_role(), Gtk::Accessible::Role::ALERT) << view->item().title;
    }
}

// Any title lays out without GTK's overlapping-widgets critical (fatal in the tests), also one
// with blanks around a profile's name.
TEST(ToastViews, TitlesWithRunsOfBlanksLayOutCleanly) {
    ToastManager toasts;
    Gtk::Window window;
    auto* stack = Gtk::make_managed<ToastStackView>(toasts);
    window.set_child(*stack);
    toasts.show("Switched to   Work ", std::nullopt, false, {}, std::nullopt, {}, 60);
    toasts.show("  Work ", std::nullopt, false, {}, std::nullopt, {}, 60);
    window.present();
    EXPECT_TRUE(testing::runMainLoopUntil([&] {
        const auto views = stack->toastViews();
        return views.size() == 2 && views[0]->titleLabel().get_mapped() && views[0]->titleLabel().get_width() > 0;
    }));
    EXPECT_EQ(std::string(stack->toastViews()[0]->titleLabel().get_text()), "Switched to   Work ");
    window.unset_child();
}

}  // namespace
}  // namespace tavrin
