#pragma once

#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <sigc++/connection.h>

#include "commands/WorkspacesViewModel.hpp"

namespace tavrin {

// The saved workspaces; each offers "Open" only when the host gives `onLoadWorkspace`.
class WorkspacesView : public Gtk::Box {
public:
    WorkspacesView(std::shared_ptr<WorkspacesViewModel> viewModel,
                   std::function<void(const Workspace&)> onLoadWorkspace = {});
    ~WorkspacesView() override;

private:
    void rebuild();

    std::shared_ptr<WorkspacesViewModel> viewModel_;
    std::function<void(const Workspace&)> onLoadWorkspace_;
    Gtk::ListBox list_;
    sigc::connection changed_;
};

}  // namespace tavrin
