#include "core/FileCreationMask.hpp"

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

namespace tavrin {
namespace {

std::optional<mode_t>& remembered() {
    static std::optional<mode_t> mask;
    return mask;
}

// The process's mask, read without changing it (umask() can only be read by setting it).
mode_t currentMask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

}  // namespace

void FileCreationMask::makeProcessPrivate() {
    const mode_t users = ::umask(077);
    if (!remembered()) remembered() = users;
}

mode_t FileCreationMask::usersMask() { return remembered() ? *remembered() : currentMask(); }

FileCreationMask::UsersMaskScope::UsersMaskScope() : private_(::umask(usersMask())) {}

FileCreationMask::UsersMaskScope::~UsersMaskScope() { ::umask(private_); }

}  // namespace tavrin
