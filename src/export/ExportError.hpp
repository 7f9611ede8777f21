#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

// A failed step of a conversation export; its text is shown to the user after "Export failed: ".
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tavrin
