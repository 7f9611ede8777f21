#include "support/ReadOnlyFolder.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <system_error>

namespace tavrin::testing {
namespace {

// Sets or clears the immutable attribute of a file or folder; whether that worked. Nothing
// can be written to, created in or removed from an immutable folder, not even by root.
bool setImmutable(const std::filesystem::path& path, bool immutable) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (::geteuid() == 0) {
        held_ = setImmutable(folder_, true);
    } else {
        namespace fs = std::filesystem;
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec, error);
        held_ = !error;
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (!held_) return;
    std::error_code error;
    if (::geteuid() == 0) {
        setImmutable(folder_, false);
    } else {
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, error);
    }
}

}  // namespace tavrin::testing
