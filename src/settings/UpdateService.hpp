#pragma once

#include <chrono>
#include <optional>

#include <sigc++/signal.h>

namespace tavrin {

// What the settings need of the software updater: its automatic-check switch, whether a check
// can start now, when the last one ran, and a check the user asks for.
class UpdateService {
public:
    using Clock = std::chrono::system_clock;

    virtual ~UpdateService() = default;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual std::optional<Clock::time_point> lastUpdateCheckDate() const = 0;
    virtual void checkForUpdates() = 0;
    // Fires when one of the values above changed.
    virtual sigc::signal<void()>& signalChanged() = 0;
};

}  // namespace tavrin
