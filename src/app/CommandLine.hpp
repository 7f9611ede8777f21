#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tavrin {

class RunningInstance;

// The options answered before any window-system library is loaded, so that they need no
// display and cost little: the usage text, the version, and "--toggle" sent straight to a
// running instance. Everything else, and a "--toggle" that finds no instance, goes on to the
// application.
class CommandLine {
public:
    // The application's action that "--toggle" runs in the running instance.
    static constexpr const char* toggleAction = "toggle";

    CommandLine(int argc, const char* const* argv);

    // The exit status when the command line has been answered here; nullopt when the
    // application should start with the unchanged arguments. Without `instance`, "--toggle" is
    // left to the application.
    std::optional<int> handleEarly(std::ostream& out, std::ostream& err, RunningInstance* instance) const;

    static std::string usage();
    static std::string versionText();

private:
    bool has(const std::string& option) const;

    std::vector<std::string> options_;
};

}  // namespace tavrin
