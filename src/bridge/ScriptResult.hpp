#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tavrin {

// What a page script answered: its value as JSON (null when the script gave undefined, null
// or nothing), or the page's error description.
struct ScriptResult {
    nlohmann::json value;
    std::optional<std::string> error;

    bool failed() const { return error.has_value(); }
    // Results are tested as Bool only: anything but the value true counts as not true.
    bool isTrue() const { return !error && value.is_boolean() && value.get<bool>(); }
    // A short rendering for log lines (never used for texts that came from the user).
    std::string describe() const { return error ? "error: " + *error : value.dump(); }
};

}  // namespace tavrin
