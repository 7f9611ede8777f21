#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/hotkey/HotKeyRegistration.hpp"

namespace tavrin {

// The desktop's global hot-key facility. Key-down calls arrive on the main thread, also while
// another application has the focus.
class HotKeyCenter {
public:
    using Handler = std::function<void()>;

    virtual ~HotKeyCenter() = default;

    // Registers a Carbon key code and modifier mask. Nothing (and no registration) when the key
    // code has no key, when the key cannot be grabbed, or when the desktop offers no facility.
    virtual std::unique_ptr<HotKeyRegistration> registerHotKey(std::uint32_t carbonKeyCode,
                                                               std::uint32_t carbonModifiers, Handler onKeyDown) = 0;

    // While a key-down call runs: when the key went down, in the X server's time. Nothing where
    // the facility has no such time.
    virtual std::optional<std::uint32_t> pressTime() const { return std::nullopt; }

    // The process's facility: X11 key grabs on the root window.
    static HotKeyCenter& shared();
};

}  // namespace tavrin
