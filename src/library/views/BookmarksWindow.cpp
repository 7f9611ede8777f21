/*
 * Lays out the standalone bookmarks window: a header row with an icon, a title and a "New Folder"
 * button, a separator, then a list content built on its own fresh view model. The button opens the
 * list's new-folder sheet, showing the window puts the keyboard in the search field, and the
 * window is placed over the active one.
 */
#include "library/views/BookmarksWindow.hpp"

#include "ui/SecondaryWindowPlacement.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "ui/SymbolIcons.hpp"

namespace tavrin {

BookmarksWindow::BookmarksWindow(BookmarksListContent::Actions actions) {
    set_title("Bookmarks");
    set_default_size(600, 500);
    auto* root = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    header->set_margin(12);
    header->append(*SymbolIcons::image("bookmark.fill", 16));
    auto* title = Gtk::make_managed<Gtk::Label>("Bookmarks");
    title->add_css_class("heading");
    title->set_xalign(0);
    // Taking the spare width pushes the button to the header's right end.
    title->set_hexpand(true);
    header->append(*title);
    auto* newFolder = Gtk::make_managed<Gtk::Button>("New Folder");
    header->append(*newFolder);
    root->append(*header);
    root->append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    content_ = Gtk::make_managed<BookmarksListContent>(std::make_shared<BookmarksViewModel>(), std::move(actions));
    root->append(*content_);
    newFolder->signal_clicked().connect([this]() { content_->showNewFolder(); });
    set_child(*root);
    signal_show().connect([this]() { content_->searchField().grab_focus(); });
    SecondaryWindowPlacement::placeOverActiveWindow(*this);
}

}  // namespace tavrin
