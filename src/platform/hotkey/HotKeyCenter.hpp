#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <sigc++/signal.h>
#include <optional>

#include "platform/hotkey/HotKey.hpp"
#include "platform/hotkey/HotKeyRegistration.hpp"

namespace tavrin {

// The desktop's global hot-key facility. Key-down calls arrive on the main thread, also while
// another application has the focus.
class HotKeyCenter {
public:
    using Handler = std::function<void()>;

    // While one lives, the facility holds no key, so a key recorder of our own sees every
    // combination (the current hot key included) as an ordinary key press.
    class Suspension {
    public:
        virtual ~Suspension() = default;
    };

    virtual ~HotKeyCenter() = default;

    // Registers a key by its name with its modifiers. Nothing (and no registration) when the key
    // has no name or isn't on the keyboard, when it cannot be grabbed, or when the desktop offers
    // no facility; registrationProblem() then says why.
    virtual std::unique_ptr<HotKeyRegistration> registerHotKey(const HotKey& hotKey, Handler onKeyDown) = 0;

    // Releases every held key until the returned object goes away. A facility that holds
    // keys nobody else can see needs no pause and hands out an object that does nothing.
    virtual std::unique_ptr<Suspension> suspend() { return std::make_unique<Suspension>(); }

    // Why the latest registration failed, for the user; empty after one that succeeded.
    const std::string& registrationProblem() const { return registrationProblem_; }
    // Fires after every registration attempt.
    sigc::signal<void()>& signalRegistrationChanged() { return registrationChanged_; }
    // While a key-down call runs: when the key went down, in the X server's time. Nothing where
    // the facility has no such time.
    virtual std::optional<std::uint32_t> pressTime() const { return std::nullopt; }

    // The process's facility: X11 key grabs on the root window.
    static HotKeyCenter& shared();

protected:
    void reportRegistration(std::string problem) {
        registrationProblem_ = std::move(problem);
        registrationChanged_.emit();
    }

private:
    std::string registrationProblem_;
    sigc::signal<void()> registrationChanged_;
};

}  // namespace tavrin
