#pragma once

#include <stdexcept>

namespace tavrin {

// The error of a gem sync, with a readable description.
class SyncError : public std::runtime_error {
public:
    enum class Case {
        decodingError,  // "Failed to decode data from the web view."
    };

    explicit SyncError(Case errorCase);

    Case errorCase() const { return case_; }
    static const char* describe(Case errorCase);

private:
    Case case_;
};

}  // namespace tavrin
