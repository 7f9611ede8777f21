#include "library/views/EditShortcutView.hpp"

#include <algorithm>

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>

#include "library/views/ShortcutBadge.hpp"
#include "ui/StyleSheet.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

namespace {

const char* recorderStyles = R"(
box.shortcut-recorder { min-height: 80px; border-radius: 12px; border: 2px solid @accent_color;
  background: alpha(@accent_color, 0.08); }
label.shortcut-recorder-key { font-size: x-large; font-weight: bold; color: @accent_color; }
label.shortcut-saved { color: @success_color; }
)";

// The digit of a key press with Ctrl held, or none.
std::optional<std::string> ctrlDigit(guint keyval, Gdk::ModifierType state) {
    if ((state & Gdk::ModifierType::CONTROL_MASK) != Gdk::ModifierType::CONTROL_MASK) return std::nullopt;
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return std::string(1, static_cast<char>('0' + (keyval - GDK_KEY_0)));
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) {
        return std::string(1, static_cast<char>('0' + (keyval - GDK_KEY_KP_0)));
    }
    return std::nullopt;
}

}  // namespace

EditShortcutView::EditShortcutView(const std::string& title, const std::string& icon, Key currentShortcutKey,
                                   std::vector<std::string> availableKeys, Save onSave)
    : SheetWindow(title, icon, 380, 320),
      currentKey_(std::move(currentShortcutKey)),
      validKeys_(std::move(availableKeys)),
      onSave_(std::move(onSave)),
      selectedKey_(currentKey_),
      box_(Gtk::Orientation::VERTICAL, 6) {
    installStyleSheet(recorderStyles);
    if (currentKey_) validKeys_.push_back(*currentKey_);
    body().set_spacing(12);
    body().set_margin(16);
    body().set_valign(Gtk::Align::CENTER);

    if (currentKey_) {
        auto* current = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        current->set_halign(Gtk::Align::CENTER);
        auto* caption = Gtk::make_managed<Gtk::Label>("Current shortcut:");
        caption->add_css_class("dim-label");
        current->append(*caption);
        current->append(*Gtk::make_managed<ShortcutBadge>(currentKey_));
        body().append(*current);
    }

    box_.add_css_class("shortcut-recorder");
    box_.set_margin_start(32);
    box_.set_margin_end(32);
    box_.set_valign(Gtk::Align::CENTER);
    keyLabel_.set_vexpand(true);
    box_.append(keyLabel_);
    body().append(box_);

    notice_.add_css_class("error");
    notice_.set_visible(false);
    body().append(notice_);

    clear_.set_label("Clear Shortcut");
    clear_.add_css_class("flat");
    clear_.set_halign(Gtk::Align::CENTER);
    clear_.signal_clicked().connect([this]() { clear(); });
    body().append(clear_);

    status_.set_wrap(true);
    status_.set_visible(false);
    body().append(status_);

    save_ = &addFooter("Save");
    save_->signal_clicked().connect([this]() { save(); });

    // Ctrl+digit is the recorder's while the sheet is open; other keys reach the buttons.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) {
            if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) {
                if (hasChanges()) save();
                return true;
            }
            auto digit = ctrlDigit(keyval, state);
            if (!digit) return false;
            capture(*digit);
            return true;
        },
        false);
    add_controller(keys);
    refresh();
}

void EditShortcutView::capture(const std::string& key) {
    if (std::find(validKeys_.begin(), validKeys_.end(), key) == validKeys_.end()) {
        notice_.set_text("\u2318" + key + " is already assigned");
        notice_.set_visible(true);
        noticeTimer_.schedule(std::chrono::seconds(2), lifetime_.wrap([this]() { notice_.set_visible(false); }));
        return;
    }
    noticeTimer_.cancel();
    notice_.set_visible(false);
    selectedKey_ = key;
    refresh();
}

void EditShortcutView::clear() {
    selectedKey_.reset();
    refresh();
}

void EditShortcutView::save() {
    if (!hasChanges() || closeTimer_.isPending()) return;
    if (auto failure = onSave_ ? onSave_(selectedKey_) : std::nullopt) {
        status_.remove_css_class("shortcut-saved");
        status_.add_css_class("error");
        status_.set_text(*failure);
        status_.set_visible(true);
        return;
    }
    status_.remove_css_class("error");
    status_.add_css_class("shortcut-saved");
    status_.set_text("\u2713 Shortcut saved!");
    status_.set_visible(true);
    save_->set_sensitive(false);
    closeTimer_.schedule(std::chrono::milliseconds(500), lifetime_.wrap([this]() { dismiss(); }));
}

void EditShortcutView::refresh() {
    if (selectedKey_) {
        keyLabel_.set_text("\u2318 " + *selectedKey_);
        keyLabel_.remove_css_class("dim-label");
        keyLabel_.add_css_class("shortcut-recorder-key");
    } else {
        keyLabel_.set_text("Press Ctrl + number key (0-9)");
        keyLabel_.remove_css_class("shortcut-recorder-key");
        keyLabel_.add_css_class("dim-label");
    }
    clear_.set_visible(selectedKey_.has_value());
    save_->set_sensitive(hasChanges() && !closeTimer_.isPending());
}

}  // namespace tavrin
