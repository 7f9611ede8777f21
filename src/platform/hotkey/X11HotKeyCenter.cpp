/*
 * Grabs global hot keys on the root window of a private X connection, opened at the first
 * registration, and turns their presses into handler calls on the main queue. registerHotKey
 * resolves the keysym, maps the wanted modifiers to the server's own Super and Alt bits, and lets
 * grab() find out, with XSync and a temporary error handler, whether another client owns the key.
 * Registrations, pauses and queued calls reach the center through weak copies of self_, so one
 * that outlives it does nothing. Suspensions are counted: the first ungrabs each distinct key and
 * the last grabs them again. dispatchEvents, run by a GLib watch on the connection's socket, drops
 * auto-repeats and matches presses against grabs_.
 */
#include "platform/hotkey/X11HotKeyCenter.hpp"

#include <cstdlib>
#include <utility>
#include <string>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <glibmm/main.h>

#include "core/Logger.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

// XGrabKey reports a taken key asynchronously; this handler notes it while we sync.
bool grabFailed = false;

// Installed only between the two XSyncs in grab(); returning 0 swallows the error, where Xlib's
// default handler would end the process. BadAccess is the server's answer when another client
// already grabbed the combination.
int recordGrabError(Display*, XErrorEvent* event) {
    if (event->error_code == BadAccess || event->error_code == BadValue || event->error_code == BadWindow) {
        grabFailed = true;
    }
    return 0;
}

// The modifier bit (Mod1..Mod5) that holds one of the given keysyms, or 0.
unsigned int maskHolding(Display* display, XModifierKeymap* map, std::initializer_list<KeySym> keysyms) {
    // Scans all eight modifier rows of the server's map, max_keypermod keycodes each, and compares
    // each key's group-0, level-0 keysym; a zero keycode is an empty slot. With Super_L on the
    // Mod4 row (index 6) the result is 1 << 6, which is Mod4Mask.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            KeyCode code = map->modifiermap[modifier * map->max_keypermod + k];
            if (code == 0) continue;
            for (KeySym wanted : keysyms) {
                if (XkbKeycodeToKeysym(display, code, 0, 0) == wanted) return 1u << modifier;
            }
        }
    }
    return 0;
}

}  // namespace

namespace hotKeyProblems {
const char* const keyWithoutKeysym = "This key can't be a global hot key. Choose another combination.";
const char* const noDisplay = "No X display: the global hot key is unavailable.";
const char* const waylandWithoutX =
    "This desktop doesn't let applications grab keys. Bind a shortcut in your desktop's keyboard settings "
    "to run \"tavrin --toggle\" instead.";
const char* const keyNotOnKeyboard = "This key is not on your keyboard. Choose another combination.";
const char* const keyTaken = "Another application already uses this shortcut. Choose another combination.";
}  // namespace hotKeyProblems

class X11HotKeyCenter::Registration : public HotKeyRegistration {
public:
    Registration(std::weak_ptr<X11HotKeyCenter*> center, int id) : center_(std::move(center)), id_(id) {}
    // The weak pointer expires when the center's destructor resets self_, so a registration
    // destroyed after the center does not call into it.
    ~Registration() override {
        if (auto center = center_.lock()) (*center)->unregister(id_);
    }

private:
    std::weak_ptr<X11HotKeyCenter*> center_;
    int id_;
};

HotKeyCenter& HotKeyCenter::shared() {
    // Built on the first call and destroyed at program exit; the display itself opens later, at
    // the first registration.
    static X11HotKeyCenter instance;
    return instance;
}

// self_ holds only a pointer to this; its weak copies tell registrations, pauses and queued calls
// whether the center still lives.
X11HotKeyCenter::X11HotKeyCenter() : self_(std::make_shared<X11HotKeyCenter*>(this)) {}

X11HotKeyCenter::~X11HotKeyCenter() {
    // Reset first so that registrations and pauses destroyed from now on do not call back; the IO
    // watch then goes before the display whose socket it watches.
    self_.reset();
    watch_.disconnect();
    if (display_) XCloseDisplay(display_);
}

bool X11HotKeyCenter::openDisplay() {
    // Tried once only: a failed open is remembered, and every later registration fails without
    // trying again.
    if (openAttempted_) return display_ != nullptr;
    openAttempted_ = true;
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        if (std::getenv("WAYLAND_DISPLAY")) {
            Logger::shared().warning(
                "No X display for the global hot key on this Wayland session; "
                "bind a desktop shortcut to \"tavrin --toggle\" instead");
        } else {
            Logger::shared().warning("No X display: the global hot key is unavailable");
        }
        return false;
    }
    if (std::getenv("WAYLAND_DISPLAY")) {
        Logger::shared().info(
            "Global hot key grabbed through Xwayland; it may only work while an X window has "
            "the focus. A desktop shortcut running \"tavrin --toggle\" works everywhere");
    }
    // A held key then repeats as presses alone, without releases in between.
    Bool detectable = False;
    // The server's answer in `detectable` is not looked at; dispatchEvents handles both repeat
    // styles.
    XkbSetDetectableAutoRepeat(display_, True, &detectable);
    XModifierKeymap* map = XGetModifierMapping(display_);
    // The modifier bits depend on the keyboard map, so they are read from the server. Num Lock's
    // bit feeds the lock combinations, and Super's and Alt's feed the wanted modifiers.
    numLockMask_ = maskHolding(display_, map, {XK_Num_Lock});
    superMask_ = maskHolding(display_, map, {XK_Super_L, XK_Super_R});
    altMask_ = maskHolding(display_, map, {XK_Alt_L, XK_Alt_R, XK_Meta_L});
    XFreeModifiermap(map);
    // When no key sits on a Super or Alt row, the usual Mod4 and Mod1 bits stand in.
    if (superMask_ == 0) superMask_ = Mod4Mask;
    if (altMask_ == 0) altMask_ = Mod1Mask;

    // Xlib reads its socket only when asked. This watch runs dispatchEvents whenever the
    // connection's descriptor becomes readable, and returning true keeps the watch alive.
    watch_ = Glib::signal_io().connect(
        [this](Glib::IOCondition) {
            dispatchEvents();
            return true;
        },
        ConnectionNumber(display_), Glib::IOCondition::IO_IN);
    return true;
}

// Gives 2 entries (none, Caps Lock), or 4 when a Num Lock bit exists. With Num Lock on Mod2 they
// are 0, LockMask, Mod2Mask and LockMask|Mod2Mask.
unsigned int X11HotKeyCenter::lockMaskCombinations(unsigned int (&out)[8]) const {
    unsigned int locks[] = {LockMask, numLockMask_};
    unsigned int count = 0;
    out[count++] = 0;
    out[count++] = LockMask;
    if (numLockMask_ != 0) {
        out[count++] = numLockMask_;
        out[count++] = locks[0] | locks[1];
    }
    return count;
}

std::unique_ptr<HotKeyRegistration> X11HotKeyCenter::registerHotKey(const HotKey& hotKey, Handler onKeyDown) {
    const KeySym keysym = hotKey.keysymName.empty() ? NoSymbol : XStringToKeysym(hotKey.keysymName.c_str());
    if (keysym == NoSymbol) {
        reportRegistration(hotKeyProblems::keyWithoutKeysym);
        return nullptr;
    }
    // Checked after the keysym, so a nameless key reports its own problem even when there is no
    // display.
    if (!openDisplay()) {
        reportRegistration(std::getenv("WAYLAND_DISPLAY") ? hotKeyProblems::waylandWithoutX
                                                          : hotKeyProblems::noDisplay);
        return nullptr;
    }
    // Zero means the current keyboard map has no key that produces this keysym.
    KeyCode keycode = XKeysymToKeycode(display_, keysym);
    if (keycode == 0) {
        Logger::shared().warning("The hot key's key is not on this keyboard; no global hot key registered");
        reportRegistration(hotKeyProblems::keyNotOnKeyboard);
        return nullptr;
    }
    const HotKeyModifiers& wanted = hotKey.modifiers;
    // For example, super+shift with Super on Mod4 gives Mod4Mask | ShiftMask; grab() adds the lock
    // bits for each combination.
    unsigned int modifiers = 0;
    if (wanted.super) modifiers |= superMask_;
    if (wanted.control) modifiers |= ControlMask;
    if (wanted.alt) modifiers |= altMask_;
    if (wanted.shift) modifiers |= ShiftMask;

    // A key taken by another client fails now, even while our own grabs are paused.
    if (!grab(keycode, modifiers)) {
        Logger::shared().warning("The global hot key is taken by another application; no global hot key registered");
        reportRegistration(hotKeyProblems::keyTaken);
        return nullptr;
    }
    // While paused, the key is released again but still entered in grabs_ so that resume() grabs
    // it. Clearing held_ makes its next press count as a first press.
    if (suspensions_ > 0) ungrab(keycode, modifiers);
    held_.erase(keycode);
    int id = nextId_++;
    grabs_[id] = Grab{keycode, modifiers, std::move(onKeyDown)};
    // Events read while syncing wait in Xlib's queue; hand them out now.
    MainQueue::async([weak = std::weak_ptr<X11HotKeyCenter*>(self_)]() {
        if (auto center = weak.lock()) (*center)->dispatchEvents();
    });
    Logger::shared().info("Global hot key registered" +
                          std::string(suspensions_ > 0 ? " (paused while recording)" : ""));
    // An empty problem marks success and fires the registration-changed signal.
    reportRegistration({});
    return std::make_unique<Registration>(self_, id);
}

bool X11HotKeyCenter::grab(int keycode, unsigned int modifiers) {
    Window root = DefaultRootWindow(display_);
    unsigned int combinations[8];
    unsigned int count = lockMaskCombinations(combinations);
    // This first sync handles errors from earlier requests before the flag is cleared, so only
    // errors from these grabs set it.
    XSync(display_, False);
    grabFailed = false;
    auto previous = XSetErrorHandler(recordGrabError);
    for (unsigned int i = 0; i < count; ++i) {
        XGrabKey(display_, keycode, modifiers | combinations[i], root, False, GrabModeAsync, GrabModeAsync);
    }
    // The second sync waits for the server's replies to every XGrabKey, so any error reaches
    // recordGrabError before the old handler is restored.
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (grabFailed) {
        // Some combinations may have been granted before one failed; ungrabbing them all leaves
        // nothing held.
        ungrab(keycode, modifiers);
        return false;
    }
    return true;
}

void X11HotKeyCenter::ungrab(int keycode, unsigned int modifiers) {
    Window root = DefaultRootWindow(display_);
    unsigned int combinations[8];
    unsigned int count = lockMaskCombinations(combinations);
    for (unsigned int i = 0; i < count; ++i) XUngrabKey(display_, keycode, modifiers | combinations[i], root);
    XSync(display_, False);
}

bool X11HotKeyCenter::isGrabbedByOther(int id, int keycode, unsigned int modifiers) const {
    for (const auto& [otherId, other] : grabs_) {
        if (otherId != id && other.keycode == keycode && other.modifiers == modifiers) return true;
    }
    return false;
}

void X11HotKeyCenter::unregister(int id) {
    auto found = grabs_.find(id);
    // Without a display nothing was ever grabbed.
    if (found == grabs_.end() || !display_) return;
    Grab grab = std::move(found->second);
    grabs_.erase(found);
    // Another registration may hold the same key; keep its grab. Paused keys are not held.
    if (suspensions_ > 0 || isGrabbedByOther(id, grab.keycode, grab.modifiers)) return;
    ungrab(grab.keycode, grab.modifiers);
}

class X11HotKeyCenter::Pause : public HotKeyCenter::Suspension {
public:
    explicit Pause(std::weak_ptr<X11HotKeyCenter*> center) : center_(std::move(center)) {}
    ~Pause() override {
        if (auto center = center_.lock()) (*center)->resume();
    }

private:
    std::weak_ptr<X11HotKeyCenter*> center_;
};

std::unique_ptr<HotKeyCenter::Suspension> X11HotKeyCenter::suspend() {
    Logger::shared().debug("Global hot keys paused");
    // Only the first of nested suspensions ungrabs. The count rises even without a display, so
    // each Pause's resume stays balanced.
    if (suspensions_++ == 0 && display_) {
        // Used as a set of keycode and modifier pairs, so a key shared by several registrations is
        // ungrabbed once.
        std::map<std::pair<int, unsigned int>, bool> released;
        for (const auto& [id, held] : grabs_) {
            if (released.emplace(std::make_pair(held.keycode, held.modifiers), true).second) {
                ungrab(held.keycode, held.modifiers);
            }
        }
    }
    return std::make_unique<Pause>(self_);
}

void X11HotKeyCenter::resume() {
    // A resume at zero is ignored; only the last one grabs again.
    if (suspensions_ == 0 || --suspensions_ > 0 || !display_) return;
    Logger::shared().debug("Global hot keys resumed");
    std::map<std::pair<int, unsigned int>, bool> taken;
    for (const auto& [id, held] : grabs_) {
        if (!taken.emplace(std::make_pair(held.keycode, held.modifiers), true).second) continue;
        // A key taken meanwhile by another client stays in grabs_ without a grab, and the problem
        // is reported for the user.
        if (!grab(held.keycode, held.modifiers)) {
            Logger::shared().warning("The global hot key was taken by another application while it was paused");
            reportRegistration(hotKeyProblems::keyTaken);
        }
    }
}

namespace {
// Far longer than a keyboard's repeat interval; a press after such a pause is a new press even
// if its release went missing.
constexpr unsigned long repeatWindowMs = 1000;
}  // namespace

// Compares X server milliseconds: a press 30 ms after the key's last recorded press is a repeat
// (30 < 1000). The new time is stored either way, so a key held for seconds keeps every repeat
// inside the window.
bool X11HotKeyCenter::isRepeat(int keycode, unsigned long time) {
    auto found = held_.find(keycode);
    const bool repeat = found != held_.end() && time - found->second < repeatWindowMs;
    held_[keycode] = time;
    return repeat;
}

bool X11HotKeyCenter::dispatchEvents() {
    if (!display_) return false;
    // XPending also moves whatever the socket holds into Xlib's queue, so the loop empties both
    // before returning to the main loop.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyRelease) {
            // Without detectable repeat, a repeat is a release and a press at the same moment.
            if (XPending(display_) > 0) {
                XEvent next;
                // When the pair is a repeat, skipping the release keeps the key in held_, so
                // isRepeat then discards the press on the next pass.
                XPeekEvent(display_, &next);
                if (next.type == KeyPress && next.xkey.keycode == event.xkey.keycode &&
                    next.xkey.time == event.xkey.time) {
                    continue;
                }
            }
            // A real release forgets the key, so its next press acts again.
            held_.erase(static_cast<int>(event.xkey.keycode));
            continue;
        }
        if (event.type != KeyPress) continue;
        // Lock bits and any others are masked away, so a press matches whatever locks are on. The
        // exact comparison means an extra held modifier does not match.
        unsigned int relevant = ShiftMask | ControlMask | altMask_ | superMask_;
        unsigned int state = event.xkey.state & relevant;
        for (const auto& [id, grab] : grabs_) {
            if (static_cast<int>(event.xkey.keycode) == grab.keycode && state == grab.modifiers) {
                // A held hot key acts once, on its first press.
                if (isRepeat(grab.keycode, event.xkey.time)) break;
                // The handler may drop registrations; run it after this loop.
                auto handler = grab.handler;
                std::weak_ptr<X11HotKeyCenter*> weak = self_;
                const std::uint32_t time = static_cast<std::uint32_t>(event.xkey.time);
                // pressTime_ is set only while the handler runs, so pressTime() answers for that
                // press alone.
                MainQueue::async([handler, weak, time]() {
                    auto center = weak.lock();
                    if (center) (*center)->pressTime_ = time;
                    if (handler) handler();
                    if (auto after = weak.lock()) (*after)->pressTime_.reset();
                });
                // Only the first matching grab's handler is queued, even when several
                // registrations hold the same key.
                break;
            }
        }
    }
    return true;
}

}  // namespace tavrin
