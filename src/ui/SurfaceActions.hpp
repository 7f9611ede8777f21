#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <giomm/simpleactiongroup.h>
#include <glibmm/refptr.h>

#include "commands/CommandAction.hpp"
#include "ui/PresentationContext.hpp"

namespace Gtk {
class Application;
class Widget;
}  // namespace Gtk

namespace tavrin {

// The one builder of a surface's commands: the popover's and each main window's "win." action
// group, made from the surface's handlers. Keys (the application's accelerators), footer
// buttons (their action names), palette entries and the sidebar all start these actions, so a
// command has one implementation per surface. A surface that leaves out a handler it must
// give cannot be built.
class SurfaceActions {
public:
    using Action = std::function<void()>;
    using IndexAction = std::function<void(int index)>;

    struct Handlers {
        // Every surface.
        Action commandPalette;
        Action reload;
        Action switchModel;
        Action togglePageMenu;
        Action toggleBookmark;
        Action exportConversation;
        Action cancelExport;
        Action fullscreen;
        Action toggleSidebar;
        Action screenshot;
        Action showShortcuts;
        Action showSlashCommands;
        Action showWorkspaces;
        Action syncGems;
        Action createGem;
        Action viewAllGems;
        IndexAction openShortcut;  // the digit 0 to 9
        // The menu-bar presentation's only.
        Action pin;
        // The main windows' only.
        Action newTab;
        Action closePanel;
        Action closeAllPanels;
        Action saveWorkspace;
        IndexAction focusPanel;  // the panel 0 to 2
    };

    // The group of the surface; throws std::invalid_argument naming the first handler the
    // surface must give and did not.
    static Glib::RefPtr<Gio::SimpleActionGroup> build(PresentationContext surface, Handlers handlers);
    // The names (without "win.") the group of `surface` carries.
    static std::vector<std::string> names(PresentationContext surface);

    // Puts `group` on `widget` as "win" and, once it is in a window, on the window too, where
    // the application's accelerators look for it.
    static void install(Gtk::Widget& widget, const Glib::RefPtr<Gio::SimpleActionGroup>& group);

    // The application's accelerators for every in-app shortcut (one table: AppShortcuts).
    static void installAccelerators(Gtk::Application& application);

    // The detailed action a palette entry without a record starts on `surface`
    // ("win.export", "app.settings('gems')"); none for the entries that carry a record.
    static std::optional<std::string> paletteAction(CommandAction::Kind kind, PresentationContext surface);
    // Starts the detailed action from `widget` ("win.focus-panel(1)"); false when no such action
    // is reachable from there or it is disabled.
    static bool activate(Gtk::Widget& widget, const std::string& detailedAction);
};

}  // namespace tavrin
