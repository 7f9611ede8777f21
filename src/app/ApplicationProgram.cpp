/*
 * Finds the full program beside the running command and replaces this process with it. exec asks
 * ownFolder for the running executable's folder, then locate tries each candidate against it in
 * order. When one is found, execv starts it with the caller's argv. Every failure comes back as
 * text instead of ending the process.
 */
#include "app/ApplicationProgram.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tavrin {

ApplicationProgram::ApplicationProgram(std::vector<std::filesystem::path> candidates)
    : candidates_(std::move(candidates)) {}

std::filesystem::path ApplicationProgram::ownFolder() {
    std::error_code error;
    // /proc/self/exe links to the running executable; when it cannot be read, the empty path makes
    // exec report that it cannot find itself.
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

std::optional<std::filesystem::path> ApplicationProgram::locate(const std::filesystem::path& commandFolder) const {
    for (const auto& candidate : candidates_) {
        // For example, folder "/usr/bin" with candidate "../lib/tavrin/tavrin" gives
        // "/usr/lib/tavrin/tavrin"; a file that exists but is not executable is passed over.
        const auto path = (commandFolder / candidate).lexically_normal();
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return std::nullopt;
}

std::string ApplicationProgram::exec(char* argv[]) const {
    const auto folder = ownFolder();
    if (folder.empty()) return "cannot find its own executable";
    const auto program = locate(folder);
    if (!program) {
        std::string tried;
        for (const auto& candidate : candidates_) tried += "\n  " + (folder / candidate).lexically_normal().string();
        return "the Tavrin program is not installed; looked for:" + tried;
    }
    ::execv(program->c_str(), argv);
    // execv returns only when it failed, leaving the reason in errno.
    return "cannot start " + program->string() + ": " + std::strerror(errno);
}

}  // namespace tavrin
