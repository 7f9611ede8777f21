#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "core/MainQueue.hpp"
#include "library/views/SheetWindow.hpp"
#include "library/views/ShortcutRecorderWidget.hpp"

namespace tavrin {

// The sheet in which the user gives one bookmark or gem its Ctrl+digit key by pressing it,
// changes it or clears it. Keys that another item holds are refused with a short notice. Save
// hands the choice to the owner; a refusal or failure of the owner's write is shown in the
// sheet, which stays open; a stored key shows "Shortcut saved!" and closes half a second later.
class EditShortcutView : public SheetWindow {
public:
    using Key = ShortcutRecorderWidget::Key;
    // Answers none when the key was stored, or the reason it wasn't.
    using Save = std::function<std::optional<std::string>(const Key& key)>;

    EditShortcutView(const std::string& title, const std::string& icon, Key currentShortcutKey,
                     std::vector<std::string> availableKeys, Save onSave);

    // Ctrl and a digit pressed while the sheet is on screen.
    void capture(const std::string& key);
    void clear();
    void save();

    const Key& selectedKey() const { return recorder_->recorder().selectedKey(); }
    bool hasChanges() const { return recorder_->recorder().hasChanges(); }
    Gtk::Button& saveButton() { return *save_; }
    Gtk::Label& noticeLabel() { return recorder_->noticeLabel(); }
    Gtk::Label& statusLabel() { return status_; }
    ShortcutRecorderWidget& recorder() { return *recorder_; }

private:
    void refresh();

    Save onSave_;
    ShortcutRecorderWidget* recorder_ = nullptr;
    Gtk::Label status_;
    Gtk::Button* save_ = nullptr;
    ScheduledTask closeTimer_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
