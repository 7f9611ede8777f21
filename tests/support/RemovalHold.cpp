#include "support/RemovalHold.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace tavrin::testing {
namespace {

// Sets or clears the immutable flag of `file`; whether that worked.
bool setImmutable(const std::filesystem::path& file, bool immutable) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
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

RemovalHold::RemovalHold(const std::filesystem::path& folder) : kept_(folder / "kept"), file_(kept_ / "notes.txt") {
    std::error_code error;
    std::filesystem::create_directories(kept_, error);
    std::ofstream(file_) << "kept";
    if (::geteuid() == 0) {
        held_ = setImmutable(file_, true);
    } else {
        std::filesystem::permissions(kept_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec, error);
        held_ = !error;
    }
}

RemovalHold::~RemovalHold() { release(); }

void RemovalHold::release() {
    if (!held_) return;
    std::error_code error;
    if (::geteuid() == 0) {
        setImmutable(file_, false);
    } else {
        std::filesystem::permissions(kept_, std::filesystem::perms::owner_all, error);
    }
    held_ = false;
}

}  // namespace tavrin::testing
