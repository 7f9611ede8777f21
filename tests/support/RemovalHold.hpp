#pragma once

#include <filesystem>

namespace tavrin::testing {

// Something inside `folder` that cannot be removed until the hold is released, as a file a
// removal meets part way: a file in a read-only folder "kept", or, for root (whom permissions
// do not stop), an immutable one. Released when it goes out of scope.
class RemovalHold {
public:
    explicit RemovalHold(const std::filesystem::path& folder);
    ~RemovalHold();
    RemovalHold(const RemovalHold&) = delete;
    RemovalHold& operator=(const RemovalHold&) = delete;

    // False when this file system cannot hold a file (the test then has nothing to show).
    bool held() const { return held_; }
    void release();

private:
    std::filesystem::path kept_;
    std::filesystem::path file_;
    bool held_ = false;
};

}  // namespace tavrin::testing
