#include "platform/hotkey/X11HotKeyCenter.hpp"

#include <cstdlib>
#include <string>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <glibmm/main.h>

#include "platform/hotkey/CarbonKeyMapping.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

// XGrabKey reports a taken key asynchronously; this handler notes it while we sync.
bool grabFailed = false;

int recordGrabError(Display*, XErrorEvent* event) {
    if (event->error_code == BadAccess || event->error_code == BadValue || event->error_code == BadWindow) {
        grabFailed = true;
    }
    return 0;
}

// The modifier bit (Mod1..Mod5) that holds one of the given keysyms, or 0.
unsigned int maskHolding(Display* display, XModifierKeymap* map, std::initializer_list<KeySym> keysyms) {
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

class X11HotKeyCenter::Registration : public HotKeyRegistration {
public:
    Registration(std::weak_ptr<X11HotKeyCenter*> center, int id) : center_(std::move(center)), id_(id) {}
    ~Registration() override {
        if (auto center = center_.lock()) (*center)->unregister(id_);
    }

private:
    std::weak_ptr<X11HotKeyCenter*> center_;
    int id_;
};

HotKeyCenter& HotKeyCenter::shared() {
    static X11HotKeyCenter instance;
    return instance;
}

X11HotKeyCenter::X11HotKeyCenter() : self_(std::make_shared<X11HotKeyCenter*>(this)) {}

X11HotKeyCenter::~X11HotKeyCenter() {
    self_.reset();
    watch_.disconnect();
    if (display_) XCloseDisplay(display_);
}

bool X11HotKeyCenter::openDisplay() {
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
    XkbSetDetectableAutoRepeat(display_, True, &detectable);
    XModifierKeymap* map = XGetModifierMapping(display_);
    numLockMask_ = maskHolding(display_, map, {XK_Num_Lock});
    superMask_ = maskHolding(display_, map, {XK_Super_L, XK_Super_R});
    altMask_ = maskHolding(display_, map, {XK_Alt_L, XK_Alt_R, XK_Meta_L});
    XFreeModifiermap(map);
    if (superMask_ == 0) superMask_ = Mod4Mask;
    if (altMask_ == 0) altMask_ = Mod1Mask;

    watch_ = Glib::signal_io().connect(
        [this](Glib::IOCondition) {
            dispatchEvents();
            return true;
        },
        ConnectionNumber(display_), Glib::IOCondition::IO_IN);
    return true;
}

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

std::unique_ptr<HotKeyRegistration> X11HotKeyCenter::registerHotKey(std::uint32_t carbonKeyCode,
                                                                    std::uint32_t carbonModifiers, Handler onKeyDown) {
    auto keysym = CarbonKeyMapping::keysymForKeyCode(carbonKeyCode);
    if (!keysym) return nullptr;
    if (!openDisplay()) return nullptr;
    KeyCode keycode = XKeysymToKeycode(display_, *keysym);
    if (keycode == 0) {
        Logger::shared().warning("The hot key's key is not on this keyboard; no global hot key registered");
        return nullptr;
    }
    HotKeyModifiers wanted = CarbonKeyMapping::modifiersForMask(carbonModifiers);
    unsigned int modifiers = 0;
    if (wanted.super) modifiers |= superMask_;
    if (wanted.control) modifiers |= ControlMask;
    if (wanted.alt) modifiers |= altMask_;
    if (wanted.shift) modifiers |= ShiftMask;

    Window root = DefaultRootWindow(display_);
    unsigned int combinations[8];
    unsigned int count = lockMaskCombinations(combinations);
    XSync(display_, False);
    grabFailed = false;
    auto previous = XSetErrorHandler(recordGrabError);
    for (unsigned int i = 0; i < count; ++i) {
        XGrabKey(display_, keycode, modifiers | combinations[i], root, False, GrabModeAsync, GrabModeAsync);
    }
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (grabFailed) {
        for (unsigned int i = 0; i < count; ++i) XUngrabKey(display_, keycode, modifiers | combinations[i], root);
        XSync(display_, False);
        Logger::shared().warning("The global hot key is taken by another application; no global hot key registered");
        return nullptr;
    }
    held_.erase(keycode);
    int id = nextId_++;
    grabs_[id] = Grab{keycode, modifiers, std::move(onKeyDown)};
    // Events read while syncing wait in Xlib's queue; hand them out now.
    MainQueue::async([weak = std::weak_ptr<X11HotKeyCenter*>(self_)]() {
        if (auto center = weak.lock()) (*center)->dispatchEvents();
    });
    return std::make_unique<Registration>(self_, id);
}

void X11HotKeyCenter::unregister(int id) {
    auto found = grabs_.find(id);
    if (found == grabs_.end() || !display_) return;
    Grab grab = std::move(found->second);
    grabs_.erase(found);
    // Another registration may hold the same key; keep its grab.
    for (const auto& [otherId, other] : grabs_) {
        if (other.keycode == grab.keycode && other.modifiers == grab.modifiers) return;
    }
    Window root = DefaultRootWindow(display_);
    unsigned int combinations[8];
    unsigned int count = lockMaskCombinations(combinations);
    for (unsigned int i = 0; i < count; ++i) {
        XUngrabKey(display_, grab.keycode, grab.modifiers | combinations[i], root);
    }
    XSync(display_, False);
}

namespace {
// Far longer than a keyboard's repeat interval; a press after such a pause is a new press even
// if its release went missing.
constexpr unsigned long repeatWindowMs = 1000;
}  // namespace

bool X11HotKeyCenter::isRepeat(int keycode, unsigned long time) {
    auto found = held_.find(keycode);
    const bool repeat = found != held_.end() && time - found->second < repeatWindowMs;
    held_[keycode] = time;
    return repeat;
}

bool X11HotKeyCenter::dispatchEvents() {
    if (!display_) return false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyRelease) {
            // Without detectable repeat, a repeat is a release and a press at the same moment.
            if (XPending(display_) > 0) {
                XEvent next;
                XPeekEvent(display_, &next);
                if (next.type == KeyPress && next.xkey.keycode == event.xkey.keycode &&
                    next.xkey.time == event.xkey.time) {
                    continue;
                }
            }
            held_.erase(static_cast<int>(event.xkey.keycode));
            continue;
        }
        if (event.type != KeyPress) continue;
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
                MainQueue::async([handler, weak, time]() {
                    auto center = weak.lock();
                    if (center) (*center)->pressTime_ = time;
                    if (handler) handler();
                    if (auto after = weak.lock()) (*after)->pressTime_.reset();
                });
                break;
            }
        }
    }
    return true;
}

}  // namespace tavrin
