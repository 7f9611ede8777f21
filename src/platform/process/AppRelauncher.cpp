/*
 * Restarts the program by reading its own NUL-separated argument list and executing its own
 * executable over the current process, returning a message only when that fails.
 */
#include "platform/process/AppRelauncher.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Logger.hpp"

namespace tavrin {

std::string AppRelauncher::relaunch() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    // Example: "app\0-v\0" yields "app" and "-v"; the trailing NUL ends the loop without adding an
    // empty argument, and a last argument without a NUL runs to the end.
    for (std::size_t start = 0; start < cmdline.size();) {
        const std::size_t end = cmdline.find('\0', start);
        arguments.push_back(cmdline.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (arguments.empty()) return "Tavrin could not read its own command line.";
    std::vector<char*> argv;
    // The pointers borrow from arguments, which stays alive until execv.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    Logger::shared().info("Restarting Tavrin in place");
    execv("/proc/self/exe", argv.data());
    // execv returns only on failure, with errno describing why.
    const std::string reason = std::strerror(errno);
    Logger::shared().error("Restart failed: " + reason);
    return "Tavrin could not restart itself (" + reason + "). Quit and start it again.";
}

}  // namespace tavrin
