#pragma once

namespace tavrin {

// One registered global hot key. It stays registered while the object lives; destroying it
// unregisters it from the system.
class HotKeyRegistration {
public:
    virtual ~HotKeyRegistration() = default;
};

}  // namespace tavrin
