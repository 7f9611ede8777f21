/*
 * Shows a title over a scrolled list of one profile's slash-command names, each prefixed with "/".
 * The constructor asks a view model built on the given database for its prompts once and adds one
 * label per prompt. It keeps no model and connects no signal, so the rows stay as they were at
 * construction.
 */
#include "commands/views/SlashCommandsListView.hpp"

#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

#include "commands/SlashCommandsViewModel.hpp"

namespace tavrin {

SlashCommandsListView::SlashCommandsListView(std::shared_ptr<DatabaseManager> databaseManager)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8) {
    set_margin(12);
    auto* title = Gtk::make_managed<Gtk::Label>("Slash Commands");
    title->add_css_class("title-3");
    title->set_halign(Gtk::Align::START);
    append(*title);
    auto* list = Gtk::make_managed<Gtk::ListBox>();
    list->set_selection_mode(Gtk::SelectionMode::NONE);
    auto viewModel = SlashCommandsViewModel::create(std::move(databaseManager));
    for (const auto& prompt : viewModel->slashCommandPrompts()) {
        auto* row = Gtk::make_managed<Gtk::Label>("/" + prompt.name);
        row->set_halign(Gtk::Align::START);
        row->set_margin(6);
        list->append(*row);
    }
    // With no prompts, a wrapped hint is appended to the same list in place of the rows, so the
    // scroller is never blank.
    if (viewModel->slashCommandPrompts().empty()) {
        auto* empty = Gtk::make_managed<Gtk::Label>("No slash commands yet. Type \"/\" in the prompt to use them.");
        empty->set_margin(12);
        empty->set_wrap(true);
        list->append(*empty);
    }
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_vexpand(true);
    scroller->set_child(*list);
    append(*scroller);
}

}  // namespace tavrin
