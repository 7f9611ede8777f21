#include <gtest/gtest.h>

#include <gio/gio.h>
#include <string>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include "support/WidgetTree.hpp"
#include "ui/PageLoadFailureView.hpp"

namespace tavrin {
namespace {

// Every page has a failure view of its own, and panels come and go: one that goes must leave
// the desktop's network monitor to the pages still open and to the next one made.
TEST(PageLoadFailureViewTest, AViewThatGoesLeavesTheNetworkMonitorToTheNext) {
    PageLoadFailure failure;
    failure.address = "http://gemini.invalid/";
    failure.host = "gemini.invalid";
    failure.reason = "Could not connect: Connection refused";
    failure.networkError = true;
    for (int round = 0; round < 3; ++round) {
        int retries = 0;
        Gtk::Window window;
        auto* view = Gtk::make_managed<PageLoadFailureView>([&] { ++retries; });
        window.set_child(*view);
        EXPECT_FALSE(view->get_visible());
        view->showFailure(failure);
        EXPECT_TRUE(view->get_visible());
        view->pageLoaded();
        EXPECT_FALSE(view->get_visible());
        window.destroy();
        ASSERT_TRUE(G_IS_OBJECT(g_network_monitor_get_default())) << "after view " << round;
    }
}

PageLoadFailure unreachable() {
    PageLoadFailure failure;
    failure.address = "http://gemini.invalid/";
    failure.host = "gemini.invalid";
    failure.reason = "Could not connect: Connection refused";
    failure.networkError = true;
    return failure;
}

// A window as the app builds one: the page (here a button that takes the keyboard) with the
// failure view over it, and a footer control beside them.
struct PageWithFailure {
    Gtk::Window window;
    Gtk::Box column{Gtk::Orientation::VERTICAL};
    Gtk::Overlay content;
    Gtk::Button page{"page"};
    Gtk::Button footer{"footer"};
    int retries = 0;
    PageLoadFailureView* failure = nullptr;

    PageWithFailure() {
        content.set_child(page);
        failure = Gtk::make_managed<PageLoadFailureView>([this] { ++retries; });
        content.add_overlay(*failure);
        column.append(content);
        column.append(footer);
        window.set_child(column);
        window.present();
    }
    ~PageWithFailure() { window.destroy(); }
    Gtk::Widget* focus() { return window.get_focus(); }
    Gtk::Button* tryAgain() { return testing::labelledUnder<Gtk::Button>(*failure, "Try Again"); }
};

// A reload that fails while the page has the keyboard gives it to "Try Again": the page is
// hidden, and Tab or typing there would go nowhere a user can see.
TEST(PageLoadFailureViewTest, AFailureWhileThePageHasTheKeyboardGivesItToTryAgain) {
    PageWithFailure rig;
    rig.page.grab_focus();
    ASSERT_EQ(rig.focus(), &rig.page);
    rig.failure->showFailure(unreachable());
    ASSERT_NE(rig.tryAgain(), nullptr);
    EXPECT_EQ(rig.focus(), rig.tryAgain());
}

// Elsewhere in the window (the footer, another panel), the keyboard stays where the user is.
TEST(PageLoadFailureViewTest, AFailureLeavesTheKeyboardOnAControlOutsideThePage) {
    PageWithFailure rig;
    rig.footer.grab_focus();
    rig.failure->showFailure(unreachable());
    EXPECT_EQ(rig.focus(), &rig.footer);
}

// "Try Again" pressed from the keyboard: the page that loads takes the keyboard back (the
// button that had it is gone); a failure again puts it back on "Try Again".
TEST(PageLoadFailureViewTest, TheKeyboardOnTryAgainGoesBackToThePageItLoads) {
    PageWithFailure rig;
    rig.page.grab_focus();
    rig.failure->showFailure(unreachable());
    auto* tryAgain = rig.tryAgain();
    ASSERT_EQ(rig.focus(), tryAgain);
    g_signal_emit_by_name(tryAgain->gobj(), "clicked");
    EXPECT_EQ(rig.retries, 1);
    rig.failure->showFailure(unreachable());
    EXPECT_EQ(rig.focus(), tryAgain) << "the failed retry left the keyboard elsewhere";
    g_signal_emit_by_name(tryAgain->gobj(), "clicked");
    EXPECT_EQ(rig.retries, 2);
    EXPECT_TRUE(rig.failure->pageLoaded());
    EXPECT_FALSE(rig.failure->get_visible());
    // A later load of the page, with no failure shown, moves nothing.
    EXPECT_FALSE(rig.failure->pageLoaded());
}

// A page that loads after a retry the user started from elsewhere leaves the keyboard there.
TEST(PageLoadFailureViewTest, APageLoadedWhileTheUserIsElsewhereLeavesTheKeyboardThere) {
    PageWithFailure rig;
    rig.footer.grab_focus();
    rig.failure->showFailure(unreachable());
    EXPECT_FALSE(rig.failure->pageLoaded());
    EXPECT_EQ(rig.focus(), &rig.footer);
}

}  // namespace
}  // namespace tavrin
