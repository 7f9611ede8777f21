#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <sys/types.h>

namespace tavrin {

// Why a file of the user's could not be written, naming the file by its name only (never the
// temporary file beside it, nor the folders above it), so that an alert can show it as is:
// "defaults.ini: Permission denied".
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const std::filesystem::path& file, int error);
};

// Replaces `file`'s whole content atomically: a temporary "<name>.XXXXXX" beside it is written,
// synced and renamed over it, so a reader sees the old content or the new, never a part. The
// folder is made when it is missing. Throws FileWriteError.
void writeFileAtomically(const std::filesystem::path& file, const std::string& content, mode_t mode);

}  // namespace tavrin
