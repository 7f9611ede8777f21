/*
 * Builds a surface's "win" action group from tables pairing action names with pointers to Handlers
 * members. These are the common table, plus either the menu bar's or the window's own, and indexed
 * actions taking an int. names reads the same tables in the same order, so it lists exactly what
 * build adds. install puts the group on the widget, and again on the widget and its window each
 * time the widget is realized. It also keeps the window's application across hides. paletteAction
 * maps palette kinds to detailed action strings, which activate parses and starts from a widget.
 */
#include "ui/SurfaceActions.hpp"

#include <stdexcept>

#include <gtkmm/application.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include "settings/ActionNames.hpp"
#include "settings/AppShortcuts.hpp"

namespace tavrin {

namespace {

namespace A = ActionNames;

struct Plain {
    const char* name;
    SurfaceActions::Action SurfaceActions::Handlers::* handler;
};
struct Indexed {
    const char* name;
    SurfaceActions::IndexAction SurfaceActions::Handlers::* handler;
};

using H = SurfaceActions::Handlers;

const std::vector<Plain>& commonPlain() {
    static const std::vector<Plain> list = {
        {A::commandPalette, &H::commandPalette}, {A::reload, &H::reload},
        {A::switchModel, &H::switchModel},       {A::togglePageMenu, &H::togglePageMenu},
        {A::toggleBookmark, &H::toggleBookmark}, {A::exportConversation, &H::exportConversation},
        {A::fullscreen, &H::fullscreen},         {A::toggleSidebar, &H::toggleSidebar},
        {A::screenshot, &H::screenshot},         {A::showShortcuts, &H::showShortcuts},
        {A::showSlashCommands, &H::showSlashCommands}, {A::showWorkspaces, &H::showWorkspaces},
        {A::syncGems, &H::syncGems},             {A::createGem, &H::createGem},
        {A::viewAllGems, &H::viewAllGems},       {A::cancelExport, &H::cancelExport},
    };
    return list;
}

const std::vector<Plain>& menuBarPlain() {
    static const std::vector<Plain> list = {{A::pin, &H::pin}};
    return list;
}

const std::vector<Plain>& windowPlain() {
    static const std::vector<Plain> list = {{A::newTab, &H::newTab},
                                            {A::closePanel, &H::closePanel},
                                            {A::closeAllPanels, &H::closeAllPanels},
                                            {A::saveWorkspace, &H::saveWorkspace}};
    return list;
}

std::vector<Plain> plainOf(PresentationContext surface) {
    auto list = commonPlain();
    // Every surface other than menuBar gets the window table.
    const auto& own = surface == PresentationContext::menuBar ? menuBarPlain() : windowPlain();
    list.insert(list.end(), own.begin(), own.end());
    return list;
}

std::vector<Indexed> indexedOf(PresentationContext surface) {
    std::vector<Indexed> list = {{A::openShortcut, &H::openShortcut}};
    // focusPanel exists only on the window surface; openShortcut on every one.
    if (surface == PresentationContext::window) list.push_back({A::focusPanel, &H::focusPanel});
    return list;
}

}  // namespace

Glib::RefPtr<Gio::SimpleActionGroup> SurfaceActions::build(PresentationContext surface, Handlers handlers) {
    auto group = Gio::SimpleActionGroup::create();
    for (const auto& [name, member] : plainOf(surface)) {
        const auto& handler = handlers.*member;
        // An empty std::function throws at the first such name in table order, so a window missing
        // newTab fails only after every common action has been added to a group that is then
        // dropped.
        if (!handler) throw std::invalid_argument(std::string("A surface needs its \"") + name + "\" action");
        group->add_action(name, handler);
    }
    for (const auto& [name, member] : indexedOf(surface)) {
        const auto& handler = handlers.*member;
        if (!handler) throw std::invalid_argument(std::string("A surface needs its \"") + name + "\" action");
        // The parameter is declared as a 32-bit integer, matching the cast to Variant<int>:
        // win.focus-panel(1) calls focusPanel(1). The lambda holds its own copy of the handler.
        group->add_action_with_parameter(name, Glib::VariantType("i"), [handler](const Glib::VariantBase& value) {
            handler(Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(value).get());
        });
    }
    return group;
}

std::vector<std::string> SurfaceActions::names(PresentationContext surface) {
    std::vector<std::string> result;
    for (const auto& entry : plainOf(surface)) result.emplace_back(entry.name);
    for (const auto& entry : indexedOf(surface)) result.emplace_back(entry.name);
    return result;
}

namespace {

// gtkmm takes a window off its application whenever the window hides, and with it the
// application's accelerators; a surface that hides and shows again (the popover, a window
// during a screenshot) gets its application back when it shows.
void keepApplication(Gtk::Window& window) {
    if (window.get_data("tavrin-keeps-application")) return;
    // The data key marks a window already hooked, so the realize calls connect its handlers once;
    // any non-null pointer serves as the mark.
    window.set_data("tavrin-keeps-application", reinterpret_cast<void*>(1));
    // Shared by both handlers: the first keeps the latest non-null application, and the second
    // puts it back when the window shows without one.
    auto remembered = std::make_shared<Glib::RefPtr<Gtk::Application>>(window.get_application());
    window.property_application().signal_changed().connect([&window, remembered]() {
        if (auto application = window.get_application()) *remembered = application;
    });
    window.signal_show().connect([&window, remembered]() {
        if (!window.get_application() && *remembered) window.set_application(*remembered);
    });
}

}  // namespace

void SurfaceActions::install(Gtk::Widget& widget, const Glib::RefPtr<Gio::SimpleActionGroup>& group) {
    widget.insert_action_group("win", group);
    // The lambda holds a reference to group for as long as the realize connection lasts.
    auto onWindow = [&widget, group]() {
        auto* window = dynamic_cast<Gtk::Window*>(widget.get_root());
        if (!window) return;
        // GTK 4.8 takes a widget's own actions from the buttons below it when the widget moves
        // into another window (the presentation's content does at every show) and does not
        // give them back: they stay insensitive. Putting the group in again as the widget comes
        // up in its window tells them afresh, whichever window shows it.
        widget.insert_action_group("win", group);
        window->insert_action_group("win", group);
        keepApplication(*window);
    };
    widget.signal_realize().connect(onWindow);
    // Run at once as well for a widget already in a window; one without a window root waits for
    // realize.
    onWindow();
}

void SurfaceActions::installAccelerators(Gtk::Application& application) {
    for (const auto& entry : AppShortcuts::entries()) {
        // Each table entry gets exactly this one accelerator, replacing any set before for that
        // action.
        application.set_accels_for_action(Glib::ustring(std::string(entry.action)), {entry.shortcut.accelerator()});
    }
    // The settings action sits outside the entries table and is set on its own.
    application.set_accels_for_action(Glib::ustring(std::string(AppShortcuts::settingsAction)),
                                      {AppShortcuts::settings.accelerator()});
}

std::optional<std::string> SurfaceActions::paletteAction(CommandAction::Kind kind, PresentationContext surface) {
    using Kind = CommandAction::Kind;
    const auto win = [](const char* name) { return std::string("win.") + name; };
    // Builds a string target, e.g. settingsTab("gems") gives app.settings('gems').
    const auto settingsTab = [](const char* tab) { return std::string("app.settings('") + tab + "')"; };
    switch (kind) {
        case Kind::syncGems: return win(A::syncGems);
        case Kind::createGem: return win(A::createGem);
        case Kind::viewAllGems: return win(A::viewAllGems);
        case Kind::manageGems: return settingsTab("gems");
        case Kind::manageBookmarks: return settingsTab("bookmarks");
        case Kind::manageSlashCommands: return settingsTab("slashCommands");
        case Kind::manageWorkspaces: return settingsTab("workspaces");
        // A window shows the list as its own sheet; the popover in the shared window.
        case Kind::manageShortcuts:
            return surface == PresentationContext::window ? win(A::showShortcuts)
                                                          : std::string("app.") + A::shortcutsWindow;
        case Kind::showExportOptions: return win(A::exportConversation);
        case Kind::openGem:
        case Kind::openBookmark:
        case Kind::loadWorkspace:
        case Kind::insertSlashCommand:
        // These kinds open a particular record, so no fixed action string fits them.
        case Kind::openChat: return std::nullopt;
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return std::nullopt;
}

bool SurfaceActions::activate(Gtk::Widget& widget, const std::string& detailedAction) {
    Glib::ustring name;
    Glib::VariantBase target;
    try {
        // Splits e.g. win.focus-panel(1) into the name and an int32 target; a malformed string
        // throws Glib::Error, reported as false.
        Gio::Action::parse_detailed_name_variant(detailedAction, name, target);
    } catch (const Glib::Error&) {
        return false;
    }
    // The lookup climbs from the widget through its ancestors, so a group installed on the widget
    // or on its window is found.
    return widget.activate_action(name, target);
}

}  // namespace tavrin
