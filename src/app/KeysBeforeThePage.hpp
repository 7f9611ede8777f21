#pragma once

#include <functional>
#include <optional>
#include <string>

#include <gdk/gdk.h>

namespace Gtk {
class EventControllerKey;
class Window;
}  // namespace Gtk

namespace tavrin {

class PromptTypeAhead;

// Users type the moment they summon. A presentation window holds its page back from the
// keyboard until the desktop has made it the active window (so a screen reader hears the window
// first), and the page may still be loading then; keys typed meanwhile are held and handed to
// the page's prompt, in order, once it can take them (PromptTypeAhead). A key that reaches the
// window while none of its controls has the keyboard gives the page the keyboard at once: the
// window has the keyboard by then, as the display sends keys to nothing else.
class KeysBeforeThePage {
public:
    // What a key types: its text, "\b" for Backspace, "\n" for Return; none for Escape, keys
    // that type nothing (Shift, arrows, Tab) and chords with Control, Alt or Super, which are
    // left to the window's own keys and the application's shortcuts.
    static std::optional<std::string> typed(guint keyval, GdkModifierType state);

    // For a key that `controller`, in the capture phase of `window`, has just been handed: gives
    // the page the keyboard through `givePage` when nothing in the window has it, and holds a
    // typing key in `typeAhead` while it holds keys for the page (unless another control, such
    // as the palette's field, has the keyboard). True when the key was taken.
    static bool take(Gtk::EventControllerKey& controller, Gtk::Window& window, guint keyval, GdkModifierType state,
                     PromptTypeAhead& typeAhead, const std::function<void()>& givePage);
};

}  // namespace tavrin
