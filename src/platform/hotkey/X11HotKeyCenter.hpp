#pragma once

#include <map>
#include <memory>
#include <optional>

#include <sigc++/connection.h>

#include "platform/hotkey/HotKeyCenter.hpp"

typedef struct _XDisplay Display;

namespace tavrin {

// The texts registrationProblem() gives.
namespace hotKeyProblems {
extern const char* const keyWithoutKeysym;
extern const char* const noDisplay;
extern const char* const waylandWithoutX;
extern const char* const keyNotOnKeyboard;
extern const char* const keyTaken;
}  // namespace hotKeyProblems

// Global hot keys through XGrabKey on the root window of our own X connection, watched from
// the GLib main loop. Each hot key is grabbed under every combination of Num Lock and Caps
// Lock so that the lock keys don't block it.
class X11HotKeyCenter : public HotKeyCenter {
public:
    X11HotKeyCenter();
    ~X11HotKeyCenter() override;
    X11HotKeyCenter(const X11HotKeyCenter&) = delete;
    X11HotKeyCenter& operator=(const X11HotKeyCenter&) = delete;

    std::unique_ptr<HotKeyRegistration> registerHotKey(const HotKey& hotKey, Handler onKeyDown) override;
    // Ungrabs every key until the last pause ends; registrations made meanwhile are checked
    // against other clients at once and held from then on.
    std::unique_ptr<Suspension> suspend() override;

    std::optional<std::uint32_t> pressTime() const override { return pressTime_; }

    // Whether an X display could be opened.
    bool isAvailable() const { return display_ != nullptr; }

private:
    struct Grab {
        int keycode = 0;
        unsigned int modifiers = 0;
        Handler handler;
    };
    class Registration;
    class Pause;

    bool openDisplay();
    void unregister(int id);
    void resume();
    // Grabs the key under every lock combination; false (and nothing held) when another client has it.
    bool grab(int keycode, unsigned int modifiers);
    void ungrab(int keycode, unsigned int modifiers);
    bool isGrabbedByOther(int id, int keycode, unsigned int modifiers) const;
    bool dispatchEvents();
    unsigned int lockMaskCombinations(unsigned int (&out)[8]) const;
    // Whether a key press is the keyboard repeating a key that is held down.
    bool isRepeat(int keycode, unsigned long time);

    Display* display_ = nullptr;
    bool openAttempted_ = false;
    sigc::connection watch_;
    std::map<int, Grab> grabs_;
    int nextId_ = 1;
    int suspensions_ = 0;
    unsigned int numLockMask_ = 0;
    unsigned int superMask_ = 0;
    unsigned int altMask_ = 0;
    std::shared_ptr<X11HotKeyCenter*> self_;
    // The grabbed keys held down now, with the time of their last press or repeat.
    std::map<int, unsigned long> held_;
    std::optional<std::uint32_t> pressTime_;
};

}  // namespace tavrin
