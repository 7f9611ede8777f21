/*
 * Answers every microphone request with a grant, delivered on a later main-queue turn rather than
 * inside the call.
 */
#include "platform/permissions/DesktopPermissionStatus.hpp"

#include "core/MainQueue.hpp"

namespace tavrin {

void DesktopPermissionStatus::requestMicrophoneAccess(std::function<void(bool granted)> done) {
    MainQueue::async([done = std::move(done)]() {
        if (done) done(true);
    });
}

}  // namespace tavrin
