/*
 * Checks three small shared views through their public accessors. It covers a sidebar row's click
 * action, truncation and selected styling, then a section header and a settings header's texts and
 * width, then a version caption that swaps to details on a triple click and reverts after a delay.
 * Each test builds its widgets directly and presents a window only where layout matters. It pumps
 * the main loop only when waiting for allocation or a timer.
 */
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include "support/MainLoop.hpp"
#include "windows/views/AppVersionView.hpp"
#include "windows/views/SettingsHeaderView.hpp"
#include "windows/views/StyledSectionHeader.hpp"
#include "windows/views/StyledSidebarRow.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

TEST(SmallSharedViewsTest, SidebarRowRunsItsActionAndTheSelectedLookWinsOverHover) {
    int clicks = 0;
    Gtk::Window window;
    // The title cannot fit a 160-pixel-wide window, so the row must ellipsize it at the end and
    // keep the full text in its tooltip.
    auto* row = Gtk::make_managed<StyledSidebarRow>("star", "A title far too long for any sidebar that shows it", false,
                                                    [&] { ++clicks; });
    window.set_default_size(160, 60);
    window.set_child(*row);
    window.present();
    EXPECT_EQ(row->titleLabel().get_ellipsize(), Pango::EllipsizeMode::END);
    EXPECT_TRUE(row->titleLabel().get_single_line_mode());
    EXPECT_EQ(row->get_tooltip_text().raw(), row->title());

    // Emitting "clicked" runs the row's action without synthesizing pointer events.
    g_signal_emit_by_name(row->gobj(), "clicked");
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(row->has_css_class("selected"));
    row->setSelected(true);
    EXPECT_TRUE(row->has_css_class("selected"));
    EXPECT_EQ(clicks, 1) << "selecting is the caller's, not a click";
    window.hide();
}

TEST(SmallSharedViewsTest, HeadersShowTheirTextsAndSpanTheWidth) {
    StyledSectionHeader section("Gems");
    EXPECT_EQ(section.get_text(), "Gems");
    EXPECT_EQ(section.get_margin_top(), 14);

    Gtk::Window window;
    auto* header = Gtk::make_managed<SettingsHeaderView>(
        "Gems Management", "Manage your custom Gems and assign keyboard shortcuts", nullptr);
    window.set_default_size(600, 100);
    window.set_child(*header);
    window.present();
    // The width stays zero until GTK allocates the header, so the loop is pumped until layout has
    // happened before checking that it spans most of the 600-pixel window.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return header->get_width() > 0; }));
    EXPECT_GE(header->get_width(), 500);
    EXPECT_EQ(header->titleLabel().get_text(), "Gems Management");
    window.hide();
}

TEST(SmallSharedViewsTest, VersionCaptionShowsDetailsOnATripleClickAndReturnsByItself) {
    EXPECT_EQ(AppVersionView::caption("2.0", "15"), "v2.0 (15)");
    EXPECT_EQ(AppVersionView::infoString(nullptr), "Unknown");
    EXPECT_EQ(AppVersionView::infoString(""), "Unknown");
    EXPECT_EQ(AppVersionView::caption(AppVersionView::infoString(nullptr), "15"), "vUnknown (15)");

    // With a 300 ms delay, the details shown by a triple click should fall back to the caption
    // once that much time has passed since the last triple click.
    AppVersionView view(300ms);
    EXPECT_FALSE(view.showDetails());
    EXPECT_EQ(view.visibleText().front(), 'v');

    // A second triple click hides the details at once, and the first one's reset does nothing.
    view.handleTripleClick();
    EXPECT_TRUE(view.showDetails());
    EXPECT_NE(view.visibleText().find("Version "), std::string::npos);
    view.handleTripleClick();
    EXPECT_FALSE(view.showDetails());

    // Shown again: they return to the caption once the delay after the last triple click is over.
    view.handleTripleClick();
    // Halfway through the 300 ms delay the details must still show; the wait below allows up to 2
    // s for the timer to fire.
    testing::runMainLoopFor(150ms);
    EXPECT_TRUE(view.showDetails());
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !view.showDetails(); }, 2s));
}

}  // namespace
}  // namespace tavrin
