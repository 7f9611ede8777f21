#pragma once

#include <filesystem>

namespace tavrin::testing {

// A folder nothing can be written into until the hold is released, as a user's read-only
// settings folder: its permissions taken away or, for root (whom permissions do not stop), an
// immutable attribute. Released when it goes out of scope.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when this file system cannot make the folder read-only.
    bool held() const { return held_; }

private:
    std::filesystem::path folder_;
    bool held_ = false;
};

}  // namespace tavrin::testing
