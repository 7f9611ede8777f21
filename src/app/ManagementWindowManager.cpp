/*
 * Keeps one Gtk::Window per string key in windows_, built on first request and presented again
 * while it stays visible. Closing a window removes it from the map and passes it to WindowRelease
 * rather than letting GTK destroy it, so the map never points at a window that is gone.
 */
#include "app/ManagementWindowManager.hpp"

#include "settings/views/ShortcutsView.hpp"
#include "platform/windows/WindowRelease.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/ApplicationKeys.hpp"
#include "ui/SecondaryWindowPlacement.hpp"
#include "ui/WindowCloseKeys.hpp"

namespace tavrin {

// A function-local static: built on first call and shared by every caller after that.
ManagementWindowManager& ManagementWindowManager::shared() {
    static ManagementWindowManager manager;
    return manager;
}

Gtk::Window* ManagementWindowManager::window(const std::string& key) const {
    auto it = windows_.find(key);
    return it == windows_.end() ? nullptr : it->second.get();
}

void ManagementWindowManager::showShortcutsWindow(const Glib::RefPtr<Gtk::Application>& application) {
    const std::string key = "shortcuts";
    Gtk::Window* shown = window(key);
    // A window that is stored but hidden is replaced by a fresh one rather than shown again.
    if (!shown || !shown->get_visible()) {
        auto created = std::make_unique<Gtk::Window>();
        markDialog(*created);
        created->set_title("Keyboard Shortcuts");
        created->set_default_size(600, 700);
        created->set_resizable(true);
        WindowCloseKeys::install(*created);
        ApplicationKeys::join(*created, application);
        created->set_child(*Gtk::make_managed<ShortcutsView>());
        // Connected before the default handler and returning true, so GTK's own close does not
        // run; forgetWindow takes the window out of the map and releases it instead.
        created->signal_close_request().connect(
            [this, key]() {
                forgetWindow(key);
                return true;
            },
            false);
        // Releases any hidden window still stored under this key before the new one takes its
        // place in the map.
        forgetWindow(key);
        SecondaryWindowPlacement::placeOverActiveWindow(*created);
        shown = created.get();
        windows_[key] = std::move(created);
    }
    shown->present();
}

// Does nothing for a key with no window; the entry is erased before release, so a lookup during
// release finds nothing.
void ManagementWindowManager::forgetWindow(const std::string& key) {
    auto it = windows_.find(key);
    if (it == windows_.end()) return;
    auto window = std::move(it->second);
    windows_.erase(it);
    WindowRelease::release(std::move(window));
}

}  // namespace tavrin
