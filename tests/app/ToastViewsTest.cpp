#include <gtest/gtest.h>

#include <gtkmm/window.h>

#include "storage/ToastManager.hpp"
#include "support/MainLoop.hpp"
#include "windows/views/ToastStackView.hpp"

namespace tavrin {
namespace {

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

TEST(ToastViews, PointingAtAnInformationalNoticeDismissesItOnly) {
    ToastManager toasts;
    ToastStackView stack(toasts);
    toasts.show("Synced 3 gems", std::nullopt, false, {}, std::nullopt, {}, 60);
    toasts.show(
        "Added", std::string("Rename"), false, [] {}, std::nullopt, {}, 60);
    // A callback without a label still keeps the notice: only callbacks count.
    toasts.show(
        "Quiet", std::nullopt, false, [] {}, std::nullopt, {}, 60);
    auto views = stack.toastViews();
    ASSERT_EQ(views.size(), 3u);
    views[1]->pointerEntered();
    views[2]->pointerEntered();
    EXPECT_EQ(toasts.toasts().size(), 3u);
    views[0]->pointerEntered();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return titles(stack) == std::vector<std::string>{"Added", "Quiet"}; }));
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
