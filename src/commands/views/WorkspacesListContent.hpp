#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/connection.h>

#include "commands/WorkspacesViewModel.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

// The list of saved workspaces over a model its host owns: one row per workspace with its
// panel count and its open (only when the host gives `onLoadWorkspace`), pin and delete
// buttons, the same in a right-click menu; an empty state; and the model's error above the
// list until the user dismisses it. Delete on a focused row deletes it. Loads each time it is
// shown. Self-contained: any host (a sheet, a settings pane) can show it.
class WorkspacesListContent : public Gtk::Box {
public:
    WorkspacesListContent(std::shared_ptr<WorkspacesViewModel> viewModel,
                          std::function<void(const Workspace&)> onLoadWorkspace = {});
    ~WorkspacesListContent() override;

    // The pin button's help text for a workspace while `pinnedCount` are pinned.
    static std::string pinHelpText(bool isPinned, std::size_t pinnedCount);
    static std::string panelCountText(std::size_t count);

    WorkspacesViewModel& viewModel() { return *viewModel_; }
    Gtk::ListBox& list() { return list_; }
    bool showsEmptyState() const { return emptyState_.get_visible(); }
    bool showsError() const { return errorBar_.get_visible(); }

private:
    void rebuild();
    Gtk::Widget* makeRow(const Workspace& workspace, std::size_t pinnedCount);
    void later(std::function<void()> action);

    std::shared_ptr<WorkspacesViewModel> viewModel_;
    std::function<void(const Workspace&)> onLoadWorkspace_;
    Gtk::Box errorBar_;
    Gtk::Label errorText_;
    Gtk::Box emptyState_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ListBox list_;
    sigc::connection changed_;
    LifetimeGuard lifetime_;
};

// The workspace list as a page of its own, with its own model on the given profile's
// database: what the footers' workspaces button shows.
class WorkspacesView : public Gtk::Box {
public:
    static constexpr const char* title = "Workspaces";

    WorkspacesView(std::shared_ptr<DatabaseManager> databaseManager,
                   std::function<void(const Workspace&)> onLoadWorkspace = {});

    WorkspacesListContent& content() { return *content_; }

private:
    WorkspacesListContent* content_ = nullptr;
};

}  // namespace tavrin
