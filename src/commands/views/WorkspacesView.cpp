/*
 * Shows a title over a scrolled list that is rebuilt from a shared workspace model whenever the
 * model signals a change. Each row shows the name (with a pin emoji when pinned) and the panel
 * count. Only when the host gave a callback does a row also get an Open button, which calls that
 * callback directly. The widget never asks the model to load; it shows whatever the model already
 * holds.
 */
#include "commands/views/WorkspacesView.hpp"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "settings/AppShortcuts.hpp"

namespace tavrin {

WorkspacesView::WorkspacesView(std::shared_ptr<WorkspacesViewModel> viewModel,
                               std::function<void(const Workspace&)> onLoadWorkspace)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8),
      viewModel_(std::move(viewModel)),
      onLoadWorkspace_(std::move(onLoadWorkspace)) {
    set_margin(12);
    auto* title = Gtk::make_managed<Gtk::Label>("Workspaces");
    title->add_css_class("title-3");
    title->set_halign(Gtk::Align::START);
    append(*title);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_vexpand(true);
    list_.set_selection_mode(Gtk::SelectionMode::NONE);
    scroller->set_child(list_);
    append(*scroller);
    // Cut in the destructor, since the shared model may keep signalling after this widget is gone.
    changed_ = viewModel_->signalChanged().connect([this]() { rebuild(); });
    rebuild();
}

WorkspacesView::~WorkspacesView() { changed_.disconnect(); }

void WorkspacesView::rebuild() {
    while (auto* row = list_.get_row_at_index(0)) list_.remove(*row);
    // The empty hint is a row of the list itself, and it ends the rebuild early. Rows are first
    // removed by taking index 0 until none is left.
    if (viewModel_->workspaces().empty()) {
        auto* empty =
            Gtk::make_managed<Gtk::Label>("No workspaces yet. Open panels with " + AppShortcuts::newTab.displayText() +
                                          " in a window and save them with the footer's save-workspace button.");
        empty->set_wrap(true);
        empty->set_margin(12);
        list_.append(*empty);
        return;
    }
    for (const auto& workspace : viewModel_->workspaces()) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        row->set_margin(6);
        auto* name = Gtk::make_managed<Gtk::Label>((workspace.isPinned ? "\U0001F4CC " : "") + workspace.name);
        name->set_hexpand(true);
        name->set_halign(Gtk::Align::START);
        row->append(*name);
        auto* count = Gtk::make_managed<Gtk::Label>(std::to_string(workspace.urls.size()) + " panels");
        count->add_css_class("dim-label");
        row->append(*count);
        if (onLoadWorkspace_) {
            auto* open = Gtk::make_managed<Gtk::Button>("Open");
            // The lambda copies the callback and the workspace instead of capturing this, and
            // calls the callback at once rather than deferring it.
            auto action = onLoadWorkspace_;
            open->signal_clicked().connect([action, workspace]() { action(workspace); });
            row->append(*open);
        }
        list_.append(*row);
    }
}

}  // namespace tavrin
