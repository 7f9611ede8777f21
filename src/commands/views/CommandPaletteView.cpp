#include "commands/views/CommandPaletteView.hpp"

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "ui/SymbolIcons.hpp"
#include "core/AppConstants.hpp"

namespace tavrin {

CommandPaletteView::CommandPaletteView(PresentationContext context, std::shared_ptr<WebViewStore>,
                                       std::function<void(const Command&)> onSelect, std::function<void()> onClose)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 6), onSelect_(std::move(onSelect)), onClose_(std::move(onClose)) {
    add_css_class("background");
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    set_margin(12);
    if (context == PresentationContext::window) {
        set_size_request(paletteWidth, paletteHeight);
        add_css_class("card");
    } else {
        set_size_request(popoverWidth - 40, 280);
    }
    search_.property_placeholder_text() = "Search commands, gems, bookmarks...";
    search_.set_margin(6);
    append(search_);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_vexpand(true);
    scroller->set_child(list_);
    append(*scroller);

    search_.signal_search_changed().connect([this]() { viewModel_.setSearchText(search_.get_text()); });
    search_.signal_activate().connect([this]() { selectRow(0); });
    search_.signal_stop_search().connect([this]() {
        if (onClose_) onClose_();
    });
    list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        if (row) selectRow(row->get_index());
    });
    changed_ = viewModel_.signalChanged().connect([this]() { rebuild(); });
    viewModel_.loadCommands();
}

CommandPaletteView::~CommandPaletteView() { changed_.disconnect(); }

void CommandPaletteView::focusSearch() { search_.grab_focus(); }

void CommandPaletteView::selectRow(int index) {
    if (index < 0 || index >= static_cast<int>(shown_.size())) return;
    auto command = shown_[static_cast<std::size_t>(index)];
    if (onSelect_) onSelect_(command);
}

void CommandPaletteView::rebuild() {
    while (auto* row = list_.get_row_at_index(0)) list_.remove(*row);
    shown_ = viewModel_.filteredCommands();
    for (const auto& command : shown_) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        row->set_margin_start(paletteRowHorizontalPadding);
        row->set_margin_end(paletteRowHorizontalPadding);
        row->set_margin_top(paletteRowVerticalPadding);
        row->set_margin_bottom(paletteRowVerticalPadding);
        row->append(*SymbolIcons::image(command.iconName));
        auto* title = Gtk::make_managed<Gtk::Label>(command.title);
        title->set_hexpand(true);
        title->set_halign(Gtk::Align::START);
        title->set_ellipsize(Pango::EllipsizeMode::END);
        row->append(*title);
        if (command.subtitle) {
            auto* subtitle = Gtk::make_managed<Gtk::Label>(*command.subtitle);
            subtitle->add_css_class("dim-label");
            row->append(*subtitle);
        }
        list_.append(*row);
    }
}

}  // namespace tavrin
