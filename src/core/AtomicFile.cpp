/*
 * Writes a user's file by writing a temporary file and renaming it. writeFileAtomically makes the
 * folder, creates a unique temporary file beside the target, sets its mode and hands over to
 * finishAtomicReplace. finishAtomicReplace writes, syncs, closes and renames, and removes the
 * temporary file on any failure. Errors become FileWriteError messages that name only the file.
 */
#include "core/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace tavrin {

FileWriteError::FileWriteError(const std::filesystem::path& file, int error)
    : std::runtime_error(file.filename().string() + ": " + std::strerror(error)) {}

FileWriteError FileWriteError::folderNotMade(const std::filesystem::path& file, int error) {
    return FileWriteError(file.filename().string() + ": cannot create the folder " +
                          file.parent_path().filename().string() + ": " + std::strerror(error));
}

void writeFileAtomically(const std::filesystem::path& file, const std::string& content, mode_t mode) {
    if (const auto folder = file.parent_path(); !folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) throw FileWriteError::folderNotMade(file, error.value());
    }
    // mkstemp replaces the six trailing X's in place, so it needs a writable, NUL-terminated copy
    // of the name.
    std::string pattern = file.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw FileWriteError(file, errno);
    // Sets the requested mode explicitly, since mkstemp creates the file for the owner only.
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.data());
        throw FileWriteError(file, error);
    }
    if (const int error = finishAtomicReplace(fd, name.data(), file, content)) throw FileWriteError(file, error);
}

int finishAtomicReplace(int fd, const std::filesystem::path& temporary, const std::filesystem::path& file,
                        std::string_view content) {
    const auto fail = [&](int error) {
        // The fd >= 0 test lets fail() run after the descriptor has already been closed.
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return error;
    };
    for (std::size_t written = 0; written < content.size();) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            // A write interrupted by a signal is retried, and a short write continues from where
            // it stopped.
            if (errno == EINTR) continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    // Syncing before the rename means the name never points at content that is still only in
    // memory.
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    // Marked closed so that fail() does not close the descriptor a second time.
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return fail(errno);
    return 0;
}

}  // namespace tavrin
