#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include "ui/RecyclingRowList.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// A list of `rows` in a scrolled window of its own, on screen and loaded.
struct ScrolledRows {
    ScrolledRows(const RecyclingRowList::Rows& rows, int width, int height)
        : list(Gtk::make_managed<RecyclingRowList>(rows)), scroller(Gtk::make_managed<Gtk::ScrolledWindow>()) {
        scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
        scroller->set_child(*list);
        list->followScrolling(scroller->get_vadjustment());
        window.set_child(*scroller);
        window.set_default_size(width, height);
        window.present();
        list->reload();
    }
    RecyclingRowList* list;
    Gtk::ScrolledWindow* scroller;
    Gtk::Window window;
};

// Rows whose text wraps are as tall as the list's width makes them, and grow when it narrows.
TEST(RecyclingRowListTest, WrappingRowsTakeTheHeightOfTheListsWidth) {
    const std::string longText = "A title long enough to wrap over several lines in a narrow list of rows";
    RecyclingRowList::Rows rows;
    rows.count = [] { return std::size_t{40}; };
    rows.kind = [](std::size_t row) { return row % 4 == 0 ? 1 : 0; };
    rows.make = [](int) {
        auto* label = Gtk::make_managed<Gtk::Label>();
        label->set_wrap(true);
        label->set_xalign(0);
        return label;
    };
    rows.bind = [&](Gtk::Widget& widget, std::size_t row) {
        dynamic_cast<Gtk::Label&>(widget).set_text(row % 4 == 0 ? longText : "Row " + std::to_string(row));
    };
    ScrolledRows onScreen(rows, 360, 400);
    auto* list = onScreen.list;
    auto& window = onScreen.window;

    // Every row in view is as tall as its text at its width; a long one takes more than one line.
    const auto fits = [&](int width) {
        const auto shown = list->shownWidgets();
        if (shown.empty() || list->get_width() != width) return false;
        for (auto* widget : shown) {
            int minimum = 0, natural = 0, ignored = 0;
            widget->measure(Gtk::Orientation::VERTICAL, widget->get_width(), minimum, natural, ignored, ignored);
            if (natural > widget->get_height()) return false;
        }
        return list->rowTop(1) > list->rowTop(2) - list->rowTop(1);
    };
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return fits(360); }, 5s));
    const int wideHeight = list->rowTop(1);

    window.set_default_size(160, 400);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return fits(160); }, 5s));
    EXPECT_GT(list->rowTop(1), wideHeight);
    window.destroy();
}

// A screen reader reads the list's children in their order: after a scroll that recycled rows,
// the rows in view still come first and in the order shown.
TEST(RecyclingRowListTest, ChildrenStayInTheOrderShownAfterAScroll) {
    RecyclingRowList::Rows rows;
    rows.count = [] { return std::size_t{200}; };
    rows.kind = [](std::size_t) { return 0; };
    rows.make = [](int) { return Gtk::make_managed<Gtk::Label>(); };
    rows.bind = [](Gtk::Widget& widget, std::size_t row) {
        dynamic_cast<Gtk::Label&>(widget).set_text("Row " + std::to_string(row));
    };
    ScrolledRows onScreen(rows, 300, 300);
    auto* list = onScreen.list;
    auto* scroller = onScreen.scroller;
    auto& window = onScreen.window;

    // The visible children, first to last, as an assistive technology walks them.
    const auto childTexts = [&] {
        std::vector<std::string> texts;
        for (auto* child = list->get_first_child(); child; child = child->get_next_sibling()) {
            if (child->get_visible()) texts.push_back(dynamic_cast<Gtk::Label*>(child)->get_text());
        }
        return texts;
    };
    const auto shownTexts = [&] {
        std::vector<std::string> texts;
        for (auto* widget : list->shownWidgets()) texts.push_back(dynamic_cast<Gtk::Label*>(widget)->get_text());
        return texts;
    };
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return shownTexts().size() > 3; }, 5s));
    EXPECT_EQ(childTexts(), shownTexts());
    // A jump to the middle, then steps of a third of a page down and up: each recycles the
    // widgets of the rows that left at the other end.
    auto adjustment = scroller->get_vadjustment();
    const double step = adjustment->get_page_size() / 3;
    const double middle = (adjustment->get_upper() - adjustment->get_page_size()) / 2;
    for (double move : {middle, step, step, -step, -step, -step}) {
        const auto before = shownTexts();
        adjustment->set_value(adjustment->get_value() + move);
        // The allocation that shows the new rows also puts them in order.
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return shownTexts() != before; }, 5s)) << "moved by " << move;
        EXPECT_EQ(childTexts(), shownTexts()) << "moved by " << move;
    }
    window.destroy();
}

}  // namespace
}  // namespace tavrin
