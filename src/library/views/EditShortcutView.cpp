/*
 * Builds the shortcut sheet: an optional line with the current key, a recorder widget, a status
 * label and a Save footer. The recorder's callbacks drive the sheet: a capture re-checks Save,
 * cancel dismisses and confirm saves. save asks the owner's callback and either shows its refusal
 * as an error and stays open, or shows success, disables Save and closes after 500 ms through a
 * timer tied to the sheet's lifetime.
 */
#include "library/views/EditShortcutView.hpp"

#include "library/views/ShortcutBadge.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {

namespace {

const char* sheetStyles = R"(
label.shortcut-saved { color: @success_color; }
)";

}  // namespace

EditShortcutView::EditShortcutView(const std::string& title, const std::string& icon, Key currentShortcutKey,
                                   std::vector<std::string> availableKeys, Save onSave)
    : SheetWindow(title, icon, 380, 320), onSave_(std::move(onSave)) {
    installStyleSheet(sheetStyles);
    body().set_spacing(12);
    body().set_margin(16);
    body().set_valign(Gtk::Align::CENTER);

    // The Key converts to false when no key is held; in that case the current-shortcut line is
    // left out.
    if (currentShortcutKey) {
        auto* current = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        current->set_halign(Gtk::Align::CENTER);
        auto* caption = Gtk::make_managed<Gtk::Label>("Current shortcut:");
        caption->add_css_class("dim-label");
        current->append(*caption);
        current->append(*Gtk::make_managed<ShortcutBadge>(currentShortcutKey));
        body().append(*current);
    }

    ShortcutRecorderWidget::Callbacks callbacks;
    callbacks.onCapture = [this](const Key&) { refresh(); };
    callbacks.onCancel = [this]() { dismiss(); };
    // Return saves only while Save is enabled.
    callbacks.onConfirm = [this]() { save(); };
    recorder_ = Gtk::make_managed<ShortcutRecorderWidget>(std::move(availableKeys), std::move(currentShortcutKey),
                                                          std::move(callbacks));
    recorder_->set_margin_start(32);
    recorder_->set_margin_end(32);
    body().append(*recorder_);

    status_.set_wrap(true);
    status_.set_justify(Gtk::Justification::CENTER);
    status_.set_visible(false);
    body().append(status_);

    save_ = &addFooter("Save");
    save_->signal_clicked().connect([this]() { save(); });
    refresh();
}

// Builds a key press with Ctrl held and the given text, and passes it to the recorder as a real
// press would be.
void EditShortcutView::capture(const std::string& key) {
    ShortcutKeyRecorder::KeyPress press;
    press.text = key;
    press.control = true;
    recorder_->press(press);
}

void EditShortcutView::clear() { recorder_->clear(); }

void EditShortcutView::save() {
    // No change, or a close already scheduled, makes this a no-op, so Return pressed after a
    // success cannot save twice.
    if (!hasChanges() || closeTimer_.isPending()) return;
    if (auto failure = onSave_ ? onSave_(selectedKey()) : std::nullopt) {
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
    // A new choice replaces the reason the last one was not stored.
    if (status_.has_css_class("error")) status_.set_visible(false);
    save_->set_sensitive(hasChanges() && !closeTimer_.isPending());
}

}  // namespace tavrin
