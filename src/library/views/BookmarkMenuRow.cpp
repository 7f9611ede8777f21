/*
 * A horizontal box that opens its own popover menu at the pointer on a secondary click. The
 * popover is built from the stored entries on the first popup. It is kept until setMenu replaces
 * the entries or the row is destroyed, and both unparent it. Each item closes the menu and runs
 * its action on a later main-loop turn.
 */
#include "library/views/BookmarkMenuRow.hpp"

#include <gtkmm/button.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "core/MainQueue.hpp"

namespace tavrin {

BookmarkMenuRow::BookmarkMenuRow() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6) {
    auto press = Gtk::GestureClick::create();
    // Button 3 is the secondary button. The press is claimed so other gestures on the row don't
    // also act on it.
    press->set_button(3);
    press->signal_pressed().connect([this, press](int, double x, double y) {
        press->set_state(Gtk::EventSequenceState::CLAIMED);
        popup(x, y);
    });
    add_controller(press);
}

BookmarkMenuRow::~BookmarkMenuRow() {
    // The popover has the row as its parent, so it is unparented before the row goes.
    if (menu_) menu_->unparent();
}

void BookmarkMenuRow::setMenu(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    if (menu_) {
        // The old popover is dropped so the next popup builds one from the new entries.
        menu_->unparent();
        menu_.reset();
    }
}

void BookmarkMenuRow::popup(double x, double y) {
    if (!menu_) {
        menu_ = std::make_unique<Gtk::Popover>();
        menu_->set_parent(*this);
        menu_->set_has_arrow(false);
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
        for (const auto& [label, action] : entries_) {
            if (label.empty()) {
                box->append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
                continue;
            }
            auto* item = Gtk::make_managed<Gtk::Button>(label);
            item->add_css_class("flat");
            if (auto* text = dynamic_cast<Gtk::Label*>(item->get_child())) text->set_xalign(0);
            item->signal_clicked().connect([this, action = action]() {
                // The menu closes first and the action, copied into the handler, runs queued after
                // it.
                menu_->popdown();
                MainQueue::async(action);
            });
            box->append(*item);
        }
        menu_->set_child(*box);
    }
    // A 1×1 rectangle at the click point anchors the popover there.
    Gdk::Rectangle at(static_cast<int>(x), static_cast<int>(y), 1, 1);
    menu_->set_pointing_to(at);
    menu_->popup();
}

}  // namespace tavrin
