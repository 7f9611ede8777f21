#pragma once

#include <filesystem>
#include <string_view>

namespace tavrin {

// Replaces a file in one step: the new contents go to a temporary file beside the target,
// which is renamed over the target once complete, so a failed write never leaves a truncated
// file where the user's earlier one was.
class ExportFileWriter {
public:
    // Writes `bytes` to `target`. Throws ExportError with the reason on failure.
    static void replace(const std::filesystem::path& target, std::string_view bytes);

    // A new empty temporary file beside `target` (same folder), for writers that produce the
    // file themselves. Throws ExportError.
    static std::filesystem::path temporarySibling(const std::filesystem::path& target);
    // Renames a finished temporary file over `target`. Throws ExportError (and removes the
    // temporary file) on failure.
    static void commit(const std::filesystem::path& temporary, const std::filesystem::path& target);
    // Removes a temporary file that will not be committed; ignores failures.
    static void discard(const std::filesystem::path& temporary);
};

}  // namespace tavrin
