/*
 * Builds the hot key editor and feeds it keys. A capture-phase key controller on the root window
 * turns each press into an unshifted key name plus the held modifiers and hands it to the
 * GlobalHotkeyRecorder. Changes from the recorder, from the preferences' modifiers and from the
 * hot key center's registration all call refresh. Refresh redraws the field, the problem text and
 * the buttons, and holds a suspension of the desktop grab while listening on screen. Mapping
 * attaches the controller and starts listening; unmapping cancels and detaches, and the destructor
 * detaches as well.
 */
#include "settings/views/GlobalHotkeyRecorderWidget.hpp"
#include "ui/HeldModifiers.hpp"
#include "ui/AccessibleLabel.hpp"

#include <gdk/gdk.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/window.h>

#include "ui/SymbolIcons.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

// The class names here are the ones the constructor and refresh add; refresh toggles "listening"
// on the field.
const char* const css = R"(
.tavrin-accent { color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
.hotkey-field { min-height: 80px; border-radius: 12px; border: 1px solid alpha(currentColor, 0.3); }
/* The thicker ring while listening is drawn inside the border, so the field keeps its size. */
.hotkey-field.listening { background: alpha(@theme_selected_bg_color, 0.08); border-color: @theme_selected_bg_color;
  box-shadow: inset 0 0 0 1px @theme_selected_bg_color; }
.hotkey-shortcut { font-size: 1.4em; font-weight: bold; color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
.hotkey-problem { color: @error_color; }
)";

}  // namespace

GlobalHotkeyRecorderWidget::GlobalHotkeyRecorderWidget(ShortcutPreferences& preferences, HotKeyCenter& hotKeys)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 12), preferences_(preferences), hotKeys_(hotKeys), recorder_(preferences) {
    installStyleSheet(css);
    set_halign(Gtk::Align::FILL);

    auto* listening = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    listening->set_valign(Gtk::Align::CENTER);
    auto* keyboard = SymbolIcons::image("keyboard", 24);
    keyboard->add_css_class("tavrin-accent");
    auto* press = Gtk::make_managed<Gtk::Label>("Press a shortcut combination...");
    press->add_css_class("dim-label");
    auto* hint = Gtk::make_managed<Gtk::Label>("Must include at least one modifier (Ctrl, Alt, Shift, Super)");
    hint->add_css_class("caption");
    hint->add_css_class("dim-label");
    listening->append(*keyboard);
    listening->append(*press);
    listening->append(*hint);
    shortcutLabel_.add_css_class("hotkey-shortcut");
    shortcutLabel_.set_valign(Gtk::Align::CENTER);
    // refresh switches between the page names "showing" and "listening". A Gtk::Stack is
    // homogeneous by default, so the field keeps the size of its larger page.
    fieldContent_.add(shortcutLabel_, "showing");
    fieldContent_.add(*listening, "listening");
    field_.set_child(fieldContent_);
    field_.add_css_class("hotkey-field");
    field_.add_css_class("flat");
    field_.set_tooltip_text("Global shortcut");
    setAccessibleLabel(field_, "Global shortcut");
    // A click on the field starts listening again, for instance after Cancel.
    field_.signal_clicked().connect([this]() { recorder_.startListening(); });
    append(field_);

    problemLabel_.add_css_class("hotkey-problem");
    problemLabel_.add_css_class("caption");
    problemLabel_.set_wrap(true);
    problemLabel_.set_justify(Gtk::Justification::CENTER);
    append(problemLabel_);

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 16);
    buttons->set_halign(Gtk::Align::CENTER);
    cancelButton_.add_css_class("flat");
    cancelButton_.add_css_class("caption");
    cancelButton_.signal_clicked().connect([this]() { recorder_.cancel(); });
    auto* resetContent = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    resetContent->append(*SymbolIcons::image("arrow.counterclockwise"));
    resetContent->append(*Gtk::make_managed<Gtk::Label>("Reset to Default"));
    resetButton_.set_child(*resetContent);
    resetButton_.add_css_class("flat");
    resetButton_.add_css_class("caption");
    setAccessibleLabel(resetButton_, "Reset to Default");
    resetButton_.signal_clicked().connect([this]() { recorder_.resetToDefault(); });
    cancelSlot_.add(cancelButton_, "cancel");
    // The "none" page is an empty box. With horizontal homogeneity off, the slot takes no width
    // while empty, but it keeps Cancel's height.
    cancelSlot_.add(*Gtk::make_managed<Gtk::Box>(), "none");
    cancelSlot_.set_hhomogeneous(false);
    buttons->append(cancelSlot_);
    buttons->append(resetButton_);
    append(*buttons);

    // Widgets are trackable: these connections end with the widget.
    recorder_.signalChanged().connect(sigc::mem_fun(*this, &GlobalHotkeyRecorderWidget::refresh));
    // A change to the modifiers alters what displayString shows, so the label is redrawn.
    preferences_.signalCarbonModifiersChanged().connect(sigc::mem_fun(*this, &GlobalHotkeyRecorderWidget::refresh));
    hotKeys_.signalRegistrationChanged().connect(sigc::mem_fun(*this, &GlobalHotkeyRecorderWidget::refresh));
    // Listening follows being on screen: a hidden page (an onboarding step, a closed pane)
    // takes no keys.
    signal_map().connect([this]() {
        // The controller is attached before listening starts, so the first press is already
        // caught; refresh then updates the page and the grab suspension.
        attach();
        recorder_.startListening();
        refresh();
    });
    signal_unmap().connect([this]() {
        // Listening is cancelled before the controller is removed. detach also drops the grab
        // suspension, whatever refresh last decided.
        recorder_.cancel();
        detach();
    });
    refresh();
}

// The window can outlive this widget, so the controller is removed from it here and any grab
// suspension ends.
GlobalHotkeyRecorderWidget::~GlobalHotkeyRecorderWidget() { detach(); }

void GlobalHotkeyRecorderWidget::attach() {
    // Only a Gtk::Window root gets a controller. Mapping again in the same window keeps the
    // existing controller, while a new window first loses the old one.
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    if (!window || window == keyWindow_) return;
    detach();
    keyController_ = Gtk::EventControllerKey::create();
    // Before the focused widget, so that a text field can't take the combination first.
    keyController_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // Connected before the default handler. The bool the recorder returns decides whether the key
    // stops here or reaches the focused widget.
    keyController_->signal_key_pressed().connect(
        [this](guint keyval, guint keycode, Gdk::ModifierType state) { return onKeyPressed(keyval, keycode, state); },
        false);
    window->add_controller(keyController_);
    // keyWindow_ remembers where the controller lives, so detach removes it from that same window.
    keyWindow_ = window;
}

void GlobalHotkeyRecorderWidget::detach() {
    grabPause_.reset();
    if (keyWindow_ && keyController_) keyWindow_->remove_controller(keyController_);
    keyController_.reset();
    keyWindow_ = nullptr;
}

bool GlobalHotkeyRecorderWidget::onKeyPressed(guint keyval, guint keycode, Gdk::ModifierType state) {
    // Returning false while not listening lets every key propagate normally.
    if (!recorder_.isListening()) return false;
    // The key's own symbol without Shift (Shift+1 is "1", not "exclam"), in the active layout.
    guint base = keyval;
    if (auto display = get_display()) {
        guint translated = 0;
        // The keycode is translated with no modifiers in the controller's current group. Shift+1
        // arrives as "exclam" but becomes "1". If there is no display or the translation fails,
        // the raw keyval is kept.
        if (gdk_display_translate_key(display->gobj(), keycode, GdkModifierType(0), keyController_->get_group(),
                                      &translated, nullptr, nullptr, nullptr)) {
            base = translated;
        }
    }
    const char* name = gdk_keyval_name(base);
    // A key without a name is passed as an empty string.
    return recorder_.handleKeyPress(name ? name : "", heldModifiers(state));
}

void GlobalHotkeyRecorderWidget::refresh() {
    const bool listening = recorder_.isListening();
    // The desktop's grab would swallow the current hot key before the window sees it.
    if (listening && get_mapped()) {
        // The suspension is taken once per listening spell. Resetting it gives the grab back when
        // listening stops or the widget leaves the screen.
        if (!grabPause_) grabPause_ = hotKeys_.suspend();
    } else {
        grabPause_.reset();
    }
    fieldContent_.set_visible_child(listening ? "listening" : "showing");
    if (listening) {
        field_.add_css_class("listening");
    } else {
        field_.remove_css_class("listening");
    }
    shortcutLabel_.set_text(preferences_.displayString());
    std::string problem = recorder_.rejection();
    // A rejection of the pressed combination wins. The desktop's registration problem shows only
    // when neither a rejection nor listening is present.
    if (problem.empty() && !listening) problem = hotKeys_.registrationProblem();
    problemLabel_.set_text(problem);
    problemLabel_.set_visible(!problem.empty());
    cancelSlot_.set_visible_child(listening ? "cancel" : "none");
    // Reset is offered only while the shortcut differs from the default.
    resetButton_.set_visible(!preferences_.isDefault());
}

}  // namespace tavrin
