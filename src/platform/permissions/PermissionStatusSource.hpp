#pragma once

#include <functional>

namespace tavrin {

// Authorisation states of the microphone, in the order the system reports them.
enum class MicrophoneStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

// What the desktop says about the permissions the program wants.
class PermissionStatusSource {
public:
    virtual ~PermissionStatusSource() = default;

    virtual bool isAccessibilityTrusted() = 0;
    virtual MicrophoneStatus microphoneStatus() = 0;
    // Asks the user; the answer arrives on the main thread.
    virtual void requestMicrophoneAccess(std::function<void(bool granted)> done) = 0;
};

}  // namespace tavrin
