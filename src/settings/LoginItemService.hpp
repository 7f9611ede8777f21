#pragma once

#include <string>

#include <sigc++/signal.h>

namespace tavrin {

// What the settings need of the login item: whether the desktop starts the program at login,
// a fresh look at it, and a flip of it. The platform's autostart entry implements it.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    virtual bool isEnabled() const = 0;
    // Publishes the state again from the main loop.
    virtual void refreshStatus() = 0;
    // Registers when not enabled, unregisters when enabled; the new state follows later.
    virtual void toggle() = 0;
    // Fires when `isEnabled` was published.
    virtual sigc::signal<void()>& signalChanged() = 0;
    // Fires with the reason when a toggle could not be written (the state stays as it was).
    virtual sigc::signal<void(const std::string& reason)>& signalFailed() = 0;
};

}  // namespace tavrin
