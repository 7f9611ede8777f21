#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {

// An advisory lock on a file in the data folder, held for the life of the process, so that
// two copies of the program never write the same folders (each would save its own snapshot
// of the settings over the other's). The lock goes with the process, however it ends.
class InstanceLock {
public:
    static constexpr const char* fileName = "tavrin.lock";

    // Why the lock was not taken.
    struct Refusal {
        // Another process holds it: Tavrin runs for this account already.
        bool heldElsewhere = false;
        // A sentence that says what failed, with the lock file's path when the file itself
        // could not be opened or locked.
        std::string message;
    };

    // Takes the lock on `folder`/tavrin.lock without waiting. When another process holds it,
    // or the file cannot be opened or locked, answers none and fills `refusal`.
    static std::optional<InstanceLock> acquire(const std::filesystem::path& folder, Refusal& refusal);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace tavrin
