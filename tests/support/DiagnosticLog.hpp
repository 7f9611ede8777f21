#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace tavrin::testing {

// Everything a running program wrote to the diagnostic log files in `logs` so far.
inline std::string diagnosticLog(const std::filesystem::path& logs) {
    std::string text;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(logs, error)) {
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        text += buffer.str();
    }
    return text;
}

}  // namespace tavrin::testing
