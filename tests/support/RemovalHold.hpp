#pragma once

#include <filesystem>
#include <memory>

#include "support/ReadOnlyFolder.hpp"

namespace tavrin::testing {

// Something inside `folder` that cannot be removed until the hold is released, as a file a
// removal meets part way: a file in a read-only folder "kept". Released when it goes out of scope.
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
    std::unique_ptr<ReadOnlyFolder> readOnly_;
    bool held_ = false;
};

}  // namespace tavrin::testing
