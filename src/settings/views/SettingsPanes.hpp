#pragma once

#include <functional>

namespace Gtk {
class Widget;
}

namespace tavrin {

// How the settings window builds the panes that live elsewhere in the program: one builder
// per tab, each giving a new managed widget every time its tab is shown. A missing builder
// leaves its tab with a titled, empty pane.
struct SettingsPanes {
    using Builder = std::function<Gtk::Widget*()>;

    Builder profiles;
    Builder shortcuts;
    Builder gems;
    Builder bookmarks;
    Builder slashCommands;
    Builder workspaces;
};

}  // namespace tavrin
