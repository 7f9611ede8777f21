/*
 * Wraps a ShortcutKeyRecorder, which decides what each key press means, in a box showing either
 * the chosen key or a prompt. Below it are a timed notice row and a Clear button. While the widget
 * is mapped, a capture-phase key controller sits on its window. Each press is turned into a
 * KeyPress and handed to the recorder, and the recorder's decision picks the callback and whether
 * the key is consumed. refresh redraws every part from the recorder's state after each change.
 */
#include "library/views/ShortcutRecorderWidget.hpp"

#include <gdk/gdkkeysyms.h>

#include "library/GemShortcutHandler.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/StyleSheet.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

namespace {

const char* recorderStyles = R"(
box.shortcut-recorder { min-height: 80px; border-radius: 12px; border: 1px solid alpha(currentColor, 0.3);
  transition: all 200ms ease-in-out; }
box.shortcut-recorder.listening { border: 2px solid @theme_selected_bg_color; background: alpha(@theme_selected_bg_color, 0.08); }
label.shortcut-recorder-key { font-size: x-large; font-weight: bold; color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
.shortcut-recorder-notice { color: @error_color; font-size: smaller; }
)";

}  // namespace

ShortcutRecorderWidget::ShortcutRecorderWidget(std::vector<std::string> availableKeys, Key currentKey,
                                               Callbacks callbacks)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 16),
      recorder_(std::move(availableKeys), std::move(currentKey)),
      callbacks_(std::move(callbacks)),
      box_(Gtk::Orientation::VERTICAL, 0),
      prompt_(Gtk::Orientation::VERTICAL, 6),
      noticeRow_(Gtk::Orientation::HORIZONTAL, 4) {
    installStyleSheet(recorderStyles);
    set_valign(Gtk::Align::CENTER);

    box_.add_css_class("shortcut-recorder");
    box_.set_valign(Gtk::Align::CENTER);
    keyLabel_.add_css_class("shortcut-recorder-key");
    keyLabel_.set_vexpand(true);
    box_.append(keyLabel_);
    prompt_.set_valign(Gtk::Align::CENTER);
    prompt_.set_vexpand(true);
    auto* keyboard = SymbolIcons::image("keyboard", 24);
    keyboard->add_css_class("dim-label");
    prompt_.append(*keyboard);
    auto* hint = Gtk::make_managed<Gtk::Label>("Press Ctrl + number key (0-9)");
    hint->add_css_class("dim-label");
    prompt_.append(*hint);
    box_.append(prompt_);
    append(box_);

    noticeRow_.set_halign(Gtk::Align::CENTER);
    noticeRow_.add_css_class("shortcut-recorder-notice");
    noticeRow_.append(*SymbolIcons::image("exclamationmark.triangle.fill", 12));
    noticeRow_.append(notice_);
    append(noticeRow_);

    auto* clearContent = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    clearContent->append(*SymbolIcons::image("xmark.circle", 12));
    clearContent->append(*Gtk::make_managed<Gtk::Label>("Clear Shortcut"));
    clear_.set_child(*clearContent);
    setAccessibleLabel(clear_, "Clear Shortcut");
    clear_.add_css_class("flat");
    clear_.add_css_class("dim-label");
    clear_.set_halign(Gtk::Align::CENTER);
    clear_.signal_clicked().connect([this]() { clear(); });
    append(clear_);

    keys_ = Gtk::EventControllerKey::create();
    // The capture phase sees keys on the window before the focused widget, such as a button or
    // entry, can take Return, Escape or a digit.
    keys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys_->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) { return press(keyPress(keyval, state)); }, false);
    // Listening follows mapping, so a recorder that is hidden or unmapped takes no keys from its
    // window.
    signal_map().connect([this]() { startListening(); });
    signal_unmap().connect([this]() { stopListening(); });
    // Draws the initial key, or the prompt, before the widget is mapped.
    refresh();
}

// The controller sits on the window, which may outlive this widget. Removing it here keeps the
// window from calling into a destroyed recorder.
ShortcutRecorderWidget::~ShortcutRecorderWidget() { stopListening(); }

void ShortcutRecorderWidget::startListening() {
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    // Nothing happens outside a window, and nothing happens for the window already held. Moving to
    // another window detaches from the old one first.
    if (!window || window == listeningWindow_) return;
    stopListening();
    window->add_controller(keys_);
    listeningWindow_ = window;
    recorder_.setListening(true);
    refresh();
}

void ShortcutRecorderWidget::stopListening() {
    // The recorder's listening flag is cleared even when no window is held.
    recorder_.setListening(false);
    if (!listeningWindow_) return;
    listeningWindow_->remove_controller(keys_);
    listeningWindow_ = nullptr;
}

ShortcutKeyRecorder::KeyPress ShortcutRecorderWidget::keyPress(guint keyval, Gdk::ModifierType state) {
    ShortcutKeyRecorder::KeyPress press;
    // Only the Control bit is tested, so Ctrl+Shift+5 also counts as a Control press.
    press.control = (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
    switch (keyval) {
        case GDK_KEY_Escape: press.named = ShortcutKeyRecorder::KeyPress::Named::escape; break;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        // The main, keypad and ISO Enter keys all count as Enter.
        case GDK_KEY_ISO_Enter: press.named = ShortcutKeyRecorder::KeyPress::Named::enter; break;
        default: break;
    }
    // Only printable characters fill text. For example, the key 5 gives "5", while Escape or an
    // arrow key leaves it empty.
    if (const gunichar character = gdk_keyval_to_unicode(keyval); character != 0 && g_unichar_isprint(character)) {
        // One UTF-8 character takes at most six bytes, so eight bytes hold it.
        char buffer[8] = {};
        press.text.assign(buffer, static_cast<std::size_t>(g_unichar_to_utf8(character, buffer)));
    }
    return press;
}

bool ShortcutRecorderWidget::press(const ShortcutKeyRecorder::KeyPress& keyPress) {
    using Decision = ShortcutKeyRecorder::Decision;
    switch (recorder_.handle(keyPress)) {
        case Decision::passThrough: return false;
        case Decision::cancel:
            // With no cancel callback, Escape is not consumed and goes on through the window.
            if (!callbacks_.onCancel) return false;
            callbacks_.onCancel();
            return true;
        case Decision::confirm:
            if (!callbacks_.onConfirm) return false;
            callbacks_.onConfirm();
            return true;
        case Decision::refused:
            // The notice set by the recorder stays for two seconds, then the recorder dismisses it
            // and the view is redrawn. The timer callback is wrapped in the widget's lifetime
            // guard.
            noticeTimer_.schedule(std::chrono::seconds(2), lifetime_.wrap([this]() {
                recorder_.dismissNotice();
                refresh();
            }));
            refresh();
            // The owner hears the refused key's text, for example "5" when Ctrl+5 already belongs
            // to another item.
            if (callbacks_.onUnavailableKey) callbacks_.onUnavailableKey(keyPress.text);
            return true;
        case Decision::accepted:
            // A pending notice timer is dropped; what the notice row shows after the redraw is the
            // recorder's own state.
            noticeTimer_.cancel();
            refresh();
            if (callbacks_.onCapture) callbacks_.onCapture(recorder_.selectedKey());
            return true;
    }
    return false;
}

void ShortcutRecorderWidget::clear() {
    recorder_.clear();
    refresh();
    // Clearing reports through onCapture like an accepted key, now with no key, so the owner
    // handles both the same way.
    if (callbacks_.onCapture) callbacks_.onCapture(recorder_.selectedKey());
}

void ShortcutRecorderWidget::refresh() {
    const auto& key = recorder_.selectedKey();
    // With no key the label is empty and hidden, and the prompt shows in its place.
    keyLabel_.set_text(key ? GemShortcutHandler::displayName(*key) : "");
    keyLabel_.set_visible(key.has_value());
    prompt_.set_visible(!key);
    // Screen readers hear "Shortcut" followed by the key's display name, or "No shortcut".
    setAccessibleLabel(box_, key ? "Shortcut " + GemShortcutHandler::displayName(*key) : "No shortcut");
    if (recorder_.isListening()) {
        box_.add_css_class("listening");
    } else {
        box_.remove_css_class("listening");
    }
    // The notice row is visible only while the recorder has a notice.
    notice_.set_text(recorder_.notice().value_or(""));
    noticeRow_.set_visible(recorder_.notice().has_value());
    // Clear appears only when there is a key to clear.
    clear_.set_visible(key.has_value());
}

}  // namespace tavrin
