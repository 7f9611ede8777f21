#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace tavrin {

// Why a file of the user's could not be written, naming the file by its name only (never the
// temporary file beside it, nor the folders above it), so that an alert can show it as is:
// "defaults.ini: Permission denied".
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const std::filesystem::path& file, int error);
    // The folder the file goes in is missing and could not be made:
    // "org.tavrin.Tavrin.desktop: cannot create the folder autostart: Permission denied".
    static FileWriteError folderNotMade(const std::filesystem::path& file, int error);

private:
    explicit FileWriteError(const std::string& text) : std::runtime_error(text) {}
};

// Replaces `file`'s whole content atomically: a temporary "<name>.XXXXXX" beside it is written,
// synced and renamed over it, so a reader sees the old content or the new, never a part. The
// folder is made when it is missing (a folder that cannot be made is the reason given). Throws
// FileWriteError.
void writeFileAtomically(const std::filesystem::path& file, const std::string& content, mode_t mode);

// The second half of an atomic replace, for callers that make the temporary file themselves:
// writes `content` to `fd` (the open temporary file `temporary`), syncs and closes it and renames
// it over `file`. 0 when `file` holds the content; otherwise the errno of the step that failed,
// with the temporary file removed.
int finishAtomicReplace(int fd, const std::filesystem::path& temporary, const std::filesystem::path& file,
                        std::string_view content);

}  // namespace tavrin
