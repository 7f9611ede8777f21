#include <gtest/gtest.h>

#include <string>

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include "ui/RecyclingRowList.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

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
    auto* list = Gtk::make_managed<RecyclingRowList>(rows);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_child(*list);
    list->followScrolling(scroller->get_vadjustment());
    Gtk::Window window;
    window.set_child(*scroller);
    window.set_default_size(360, 400);
    window.present();
    list->reload();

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

}  // namespace
}  // namespace tavrin
