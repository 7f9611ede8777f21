/*
 * Builds and shows the tray item's menu as a GTK popover hung from a fresh, undecorated 1×1
 * window. popup drops any earlier window, turns the TrayMenuItem tree into a Gio::Menu whose leaf
 * entries name actions in a "tray" action group on that window, and presents the window. The
 * popover pops up only once the window is mapped. Closing it queues the release of the window.
 */
#include "platform/tray/TrayPopupMenu.hpp"

#include <giomm/menu.h>
#include <giomm/simpleactiongroup.h>
#include <gtkmm/box.h>
#include <gtkmm/popovermenu.h>
#include <gtkmm/window.h>

#include <string>

#include "platform/windows/WindowRelease.hpp"
#include "platform/x11/X11Window.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

// "<Control>q" from {"Control", "q"}.
std::string acceleratorOf(const std::vector<std::string>& shortcut) {
    std::string accel;
    // Every element but the last becomes a modifier in angle brackets, so {"Control", "Shift",
    // "q"} gives "<Control><Shift>q"; an empty shortcut gives "".
    for (std::size_t i = 0; i + 1 < shortcut.size(); ++i) accel += "<" + shortcut[i] + ">";
    if (!shortcut.empty()) accel += shortcut.back();
    return accel;
}

Glib::RefPtr<Gio::Menu> buildMenu(const std::vector<TrayMenuItem>& items,
                                  const Glib::RefPtr<Gio::SimpleActionGroup>& actions, int& counter) {
    auto menu = Gio::Menu::create();
    auto section = Gio::Menu::create();
    for (const auto& item : items) {
        if (item.isSeparator) {
            // A separator closes the current section and starts a new one. An empty section is
            // never appended, so a leading separator or two separators in a row add nothing.
            if (section->get_n_items() > 0) menu->append_section(section);
            section = Gio::Menu::create();
            continue;
        }
        if (!item.children.empty()) {
            section->append_submenu(item.label, buildMenu(item.children, actions, counter));
            continue;
        }
        // The counter is passed by reference through the recursion, so action names stay unique
        // across submenus: item0, item1, and so on.
        std::string name = "item" + std::to_string(counter++);
        auto action = actions->add_action(name, [run = item.action]() {
            // The entry's function runs later from the main queue, not inside the action's
            // activation.
            if (run) MainQueue::async(run);
        });
        // An entry with no function is disabled, even when marked enabled.
        action->set_enabled(item.enabled && static_cast<bool>(item.action));
        auto entry = Gio::MenuItem::create(item.label, "tray." + name);
        if (!item.shortcut.empty())
            entry->set_attribute_value("accel", Glib::Variant<Glib::ustring>::create(acceleratorOf(item.shortcut)));
        section->append_item(entry);
    }
    if (section->get_n_items() > 0) menu->append_section(section);
    return menu;
}

}  // namespace

TrayPopupMenu::TrayPopupMenu() = default;

TrayPopupMenu::~TrayPopupMenu() {
    if (popover_) popover_->unparent();
}

bool TrayPopupMenu::isShown() const { return popover_ && popover_->get_visible(); }

void TrayPopupMenu::dropWindow() {
    if (popover_) {
        popover_->unparent();
        popover_ = nullptr;
    }
    WindowRelease::release(std::move(window_));
}

void TrayPopupMenu::popup(std::vector<TrayMenuItem> items, std::optional<Point> point) {
    // Any menu still open goes first, so at most one menu window exists.
    dropWindow();
    items_ = std::move(items);
    window_ = std::make_unique<Gtk::Window>();
    window_->set_decorated(false);
    window_->set_default_size(1, 1);
    window_->set_title("Tavrin");
    auto* anchor = Gtk::make_managed<Gtk::Box>();
    window_->set_child(*anchor);

    auto actions = Gio::SimpleActionGroup::create();
    int counter = 0;
    auto menu = buildMenu(items_, actions, counter);
    window_->insert_action_group("tray", actions);

    popover_ = Gtk::make_managed<Gtk::PopoverMenu>(menu);
    popover_->set_parent(*anchor);
    popover_->set_has_arrow(false);
    popover_->signal_closed().connect([this]() {
        // Closing the menu takes its window away too, after the chosen action was queued: it
        // goes, as no window is kept hidden.
        MainQueue::async([window = window_.get(), this]() {
            // The pointer check keeps the closing of an older menu from dropping a newer one
            // opened in the meantime.
            if (window_ && window_.get() == window) dropWindow();
        });
    });
    // Without a click point the current pointer position is used. If that is empty too, the window
    // is not moved.
    auto at = point ? point : X11Window::pointerPosition();
    // Moving and popping up wait for the map, so they act on a window that is on screen.
    window_->signal_map().connect([this, at]() {
        if (at) X11Window::moveTo(*window_, at->first, at->second);
        popover_->popup();
    });
    window_->present();
}

}  // namespace tavrin
