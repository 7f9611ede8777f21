#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <gdk/gdk.h>
#include <glibmm/refptr.h>

#include "commands/PromptTypeAhead.hpp"

namespace Gtk {
class EventControllerLegacy;
class Window;
}  // namespace Gtk

namespace tavrin {

// Users type the moment they summon. A presentation window holds its page back from the
// keyboard until the desktop has made it the active window (so a screen reader hears the window
// first), and the page may still be loading then, or not yet have its prompt. The keys meant for
// the page that reach the window meanwhile are held here as the keyboard gave them, each with
// its modifiers and before any input method saw it, and once the page's prompt has the keyboard
// they reach it again, in order, through the window as if typed that moment: the page's input
// method composes dead keys and compose sequences, Shift+Return is Shift+Return, an arrow moves
// the caret between the letters it came between. While anything is held, every later key meant
// for the page, and every key of the window's but Escape, waits its turn behind it. (An open
// pop-up menu holds GTK's grab: its keys never pass through the window, and are its own.)
//
// A key that reaches the window while none of its controls has the keyboard gives the page the
// keyboard at once: the window has the keyboard by then, as the display sends keys to nothing
// else.
class KeysBeforeThePage : public HeldKeys, public std::enable_shared_from_this<KeysBeforeThePage> {
public:
    // Whose a key pressed before the page can take it is.
    enum class Owner {
        // Escape: it hides the window, or closes what is over the page, at once.
        windowAtOnce,
        // The window's and the application's: Tab and Shift+Tab, and every combination that is
        // one of the application's shortcuts (Ctrl+K opens the palette). At once while nothing is
        // held; otherwise behind what is, so the keys typed before them reach the page before
        // they act.
        window,
        // The page's: text, Return, Backspace, arrows, Home and End, Delete, Ctrl+V, ...
        page,
        // A modifier on its own: held behind keys already held, so the page sees the keys in
        // the order pressed; otherwise left alone (the keys it modifies carry it with them).
        pageWhenBehindOthers,
    };
    static Owner owner(guint keyval, bool isModifier, bool isShortcut);

    // Holds keys for the page of `window`, whose key events it watches from now on, in `typeAhead`.
    // `givePage` gives the page the keyboard.
    static std::shared_ptr<KeysBeforeThePage> watch(Gtk::Window& window, PromptTypeAhead& typeAhead,
                                                    std::function<void()> givePage);
    ~KeysBeforeThePage() override;
    // Stops watching the window, which is still there; what is held stays held.
    void stopWatching();
    KeysBeforeThePage(const KeysBeforeThePage&) = delete;
    KeysBeforeThePage& operator=(const KeysBeforeThePage&) = delete;

    std::size_t count() const override;
    void handOn() override;
    void drop() override;

private:
    KeysBeforeThePage(Gtk::Window& window, PromptTypeAhead& typeAhead, std::function<void()> givePage);
    bool take(GdkEvent* event);
    bool isShortcut(guint keyval, GdkModifierType state) const;
    void keep(GdkEvent* event);

    Gtk::Window& window_;
    PromptTypeAhead& typeAhead_;
    std::function<void()> givePage_;
    Glib::RefPtr<Gtk::EventControllerLegacy> controller_;
    std::deque<GdkEvent*> held_;
    bool handingOn_ = false;
};

}  // namespace tavrin
