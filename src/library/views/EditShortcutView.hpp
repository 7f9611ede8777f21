#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "core/MainQueue.hpp"
#include "library/views/SheetWindow.hpp"

namespace tavrin {

// The sheet in which the user gives one bookmark or gem its Ctrl+digit key by pressing it,
// changes it or clears it. Keys that another item holds are refused with a short notice. Save
// hands the choice to the owner; a refusal or failure of the owner's write is shown in the
// sheet, which stays open; a stored key shows "Shortcut saved!" and closes half a second later.
class EditShortcutView : public SheetWindow {
public:
    using Key = std::optional<std::string>;
    // Answers none when the key was stored, or the reason it wasn't.
    using Save = std::function<std::optional<std::string>(const Key& key)>;

    EditShortcutView(const std::string& title, const std::string& icon, Key currentShortcutKey,
                     std::vector<std::string> availableKeys, Save onSave);

    // A Ctrl+digit press: accepted when the key is free or the item's own.
    void capture(const std::string& key);
    void clear();
    void save();

    const Key& selectedKey() const { return selectedKey_; }
    bool hasChanges() const { return selectedKey_ != currentKey_; }
    Gtk::Button& saveButton() { return *save_; }
    Gtk::Label& noticeLabel() { return notice_; }
    Gtk::Label& statusLabel() { return status_; }

private:
    void refresh();

    Key currentKey_;
    std::vector<std::string> validKeys_;
    Save onSave_;
    Key selectedKey_;
    Gtk::Box box_;
    Gtk::Label keyLabel_;
    Gtk::Label notice_;
    Gtk::Label status_;
    Gtk::Button clear_;
    Gtk::Button* save_ = nullptr;
    ScheduledTask noticeTimer_;
    ScheduledTask closeTimer_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
