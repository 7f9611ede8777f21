#include "app/KeysBeforeThePage.hpp"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/window.h>

#include "app/KeyboardAfterActivation.hpp"
#include "commands/PromptTypeAhead.hpp"
#include "core/Logger.hpp"

namespace tavrin {

std::optional<std::string> KeysBeforeThePage::typed(guint keyval, GdkModifierType state) {
    constexpr auto chord = GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;
    if ((state & chord) != 0) return std::nullopt;
    switch (keyval) {
        case GDK_KEY_BackSpace: return std::string("\b");
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter: return std::string("\n");
        default: break;
    }
    const gunichar character = gdk_keyval_to_unicode(keyval);
    if (character < 0x20 || character == 0x7f) return std::nullopt;
    char text[8] = {};
    const int length = g_unichar_to_utf8(character, text);
    return std::string(text, static_cast<std::size_t>(length));
}

bool KeysBeforeThePage::take(Gtk::EventControllerKey& controller, Gtk::Window& window, guint keyval,
                             GdkModifierType state, PromptTypeAhead& typeAhead, const std::function<void()>& givePage) {
    Gtk::Widget* focus = window.get_focus();
    // The common case: a control has the keyboard and nothing is held.
    if (focus && !typeAhead.holding()) return false;
    const auto text = typed(keyval, state);
    const bool held = text && typeAhead.holding() && (!focus || typeAhead.pageHasKeyboard());
    if (held) typeAhead.keep(*text);
    if (!focus) {
        // Held back until the window was active; a key in it says it is.
        KeyboardAfterActivation::activeNow(window);
        if (givePage) givePage();
    }
    if (held) return true;
    if (focus || !text) return false;
    // Not held (the page took what was held before): the key goes on to the page directly.
    Gtk::Widget* page = window.get_focus();
    if (!page) return false;
    Logger::shared().debug("A key came before the page had the keyboard; passing it on to the page");
    return controller.forward(*page);
}

}  // namespace tavrin
