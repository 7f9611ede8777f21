#include <gtest/gtest.h>

#include <gio/gio.h>
#include <gtkmm/window.h>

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

}  // namespace
}  // namespace tavrin
