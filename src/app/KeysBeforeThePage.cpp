#include "app/KeysBeforeThePage.hpp"

#include <algorithm>

#include <gtk/gtk.h>
#include <gtkmm/application.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/window.h>

#include "app/KeyboardAfterActivation.hpp"
#include "core/Logger.hpp"

namespace tavrin {

KeysBeforeThePage::Owner KeysBeforeThePage::owner(guint keyval, bool isModifier, bool isShortcut) {
    switch (keyval) {
        case GDK_KEY_Escape: return Owner::windowAtOnce;
        case GDK_KEY_Tab:
        case GDK_KEY_ISO_Left_Tab:
        case GDK_KEY_KP_Tab: return Owner::window;
        default: break;
    }
    if (isShortcut) return Owner::window;
    if (isModifier) return Owner::pageWhenBehindOthers;
    return Owner::page;
}

std::shared_ptr<KeysBeforeThePage> KeysBeforeThePage::watch(Gtk::Window& window, PromptTypeAhead& typeAhead,
                                                            std::function<void()> givePage) {
    std::shared_ptr<KeysBeforeThePage> keys(new KeysBeforeThePage(window, typeAhead, std::move(givePage)));
    std::weak_ptr<KeysBeforeThePage> weak = keys;
    keys->controller_->signal_event().connect(
        [weak](const Glib::RefPtr<const Gdk::Event>& event) {
            auto self = weak.lock();
            return self && self->take(const_cast<GdkEvent*>(event->gobj()));
        },
        false);
    return keys;
}

KeysBeforeThePage::KeysBeforeThePage(Gtk::Window& window, PromptTypeAhead& typeAhead, std::function<void()> givePage)
    : window_(window),
      typeAhead_(typeAhead),
      givePage_(std::move(givePage)),
      controller_(Gtk::EventControllerLegacy::create()) {
    controller_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    window_.add_controller(controller_);
}

KeysBeforeThePage::~KeysBeforeThePage() { drop(); }

void KeysBeforeThePage::stopWatching() {
    if (!controller_) return;
    window_.remove_controller(controller_);
    controller_.reset();
}

bool KeysBeforeThePage::isShortcut(guint keyval, GdkModifierType state) const {
    auto application = window_.get_application();
    if (!application) return false;
    const auto modifiers = static_cast<GdkModifierType>(state & gtk_accelerator_get_default_mod_mask());
    gchar* name = gtk_accelerator_name(gdk_keyval_to_lower(keyval), modifiers);
    const bool known = name && !application->get_actions_for_accel(name).empty();
    g_free(name);
    return known;
}

bool KeysBeforeThePage::take(GdkEvent* event) {
    // What is handed on passes on to the page.
    if (handingOn_) return false;
    const GdkEventType type = gdk_event_get_event_type(event);
    if (type != GDK_KEY_PRESS && type != GDK_KEY_RELEASE) return false;
    // A release keeps its place behind the presses held before it.
    if (type == GDK_KEY_RELEASE) {
        if (held_.empty()) return false;
        keep(event);
        return true;
    }
    Gtk::Widget* focus = window_.get_focus();
    // The common case: a control has the keyboard and nothing is held.
    if (focus && !typeAhead_.holding()) return false;
    if (!focus) {
        // Held back until the window was active; a key in it says it is.
        KeyboardAfterActivation::activeNow(window_);
        if (givePage_) givePage_();
    }
    // Another control (the palette's field) keeps what is typed into it.
    if (focus && !typeAhead_.pageHasKeyboard()) return false;
    const guint keyval = gdk_key_event_get_keyval(event);
    switch (owner(keyval, gdk_key_event_is_modifier(event), isShortcut(keyval, gdk_event_get_modifier_state(event)))) {
        case Owner::windowAtOnce: return false;
        case Owner::window:
        case Owner::pageWhenBehindOthers:
            if (held_.empty()) return false;
            break;
        case Owner::page: break;
    }
    // Before the page took the keyboard from a hold that has ended (or outside one), the key is
    // held all the same, and handed on the moment the page has it.
    typeAhead_.hold(shared_from_this());
    keep(event);
    typeAhead_.keyHeld();
    return true;
}

std::size_t KeysBeforeThePage::count() const {
    return static_cast<std::size_t>(std::count_if(
        held_.begin(), held_.end(), [](GdkEvent* event) { return gdk_event_get_event_type(event) == GDK_KEY_PRESS; }));
}

void KeysBeforeThePage::keep(GdkEvent* event) { held_.push_back(gdk_event_ref(event)); }

void KeysBeforeThePage::handOn() {
    std::deque<GdkEvent*> held;
    held.swap(held_);
    GdkSurface* surface = window_.get_surface() ? window_.get_surface()->gobj() : nullptr;
    handingOn_ = true;
    std::size_t lost = 0;
    for (GdkEvent* event : held) {
        // Each key reaches the window again as the display gave it, and GTK takes it from there
        // as it takes every key: to the control with the keyboard, the page, through its input
        // method; a key of the window's to the window, once the page has had the keys before it.
        if (surface && gdk_event_get_surface(event) == surface) {
            gboolean handled = FALSE;
            g_signal_emit_by_name(surface, "event", event, &handled);
        } else {
            ++lost;
        }
        gdk_event_unref(event);
    }
    handingOn_ = false;
    if (lost > 0)
        Logger::shared().warning("Keys typed ahead came to a window that has gone; " + std::to_string(lost) +
                                 " key events dropped");
}

void KeysBeforeThePage::drop() {
    for (GdkEvent* event : held_) gdk_event_unref(event);
    held_.clear();
}

}  // namespace tavrin
