#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// The full program (window system, web views, database) lives apart from the small `tavrin`
// command, so that the command answers --help, --version and a forwarded --toggle without
// loading it. This finds it beside the command and runs it in the command's place.
class ApplicationProgram {
public:
    // `candidates`: where the program may be, relative to the command's own folder, first match
    // wins (the build tree's place, then the installed one).
    explicit ApplicationProgram(std::vector<std::filesystem::path> candidates);

    // The program's path, or nullopt when none of the candidates exists.
    std::optional<std::filesystem::path> locate(const std::filesystem::path& commandFolder) const;

    // Replaces this process with the program, with the same arguments (argv[0] included, so the
    // program keeps the command's name). Returns only on failure, with the reason.
    std::string exec(char* argv[]) const;

    // The folder of the running executable.
    static std::filesystem::path ownFolder();

private:
    std::vector<std::filesystem::path> candidates_;
};

}  // namespace tavrin
