#include "export/ExportFileWriter.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFile.hpp"
#include "core/FileCreationMask.hpp"
#include "core/LogText.hpp"
#include "export/ExportError.hpp"

namespace tavrin {

namespace {

// Opens a new temporary file beside `target`; its descriptor and path.
int openSibling(const std::filesystem::path& target, std::filesystem::path& path) {
    auto folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // Appended piece by piece: GCC 12 at -O3 takes `"." + name` for an overlapping copy.
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    std::string pattern = (folder / name).string();
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        throw ExportError("Cannot write in " + folder.string() + ": " + std::strerror(errno));
    }
    // The user's file, in the user's folder: the permissions any program of theirs would give it.
    fchmod(fd, FileCreationMask::usersFileMode());
    path = pattern;
    return fd;
}

}  // namespace

void ExportFileWriter::replace(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path temporary;
    const int fd = openSibling(target, temporary);
    if (const int code = finishAtomicReplace(fd, temporary, target, bytes)) {
        throw ExportError("Cannot write the " + LogText::savedFile(target) + ": " + std::strerror(code));
    }
}

std::filesystem::path ExportFileWriter::temporarySibling(const std::filesystem::path& target) {
    std::filesystem::path temporary;
    ::close(openSibling(target, temporary));
    return temporary;
}

void ExportFileWriter::commit(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        int code = errno;
        discard(temporary);
        throw ExportError("Cannot write the " + LogText::savedFile(target) + ": " + std::strerror(code));
    }
}

void ExportFileWriter::discard(const std::filesystem::path& temporary) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
}

}  // namespace tavrin
