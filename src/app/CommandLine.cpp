/*
 * Keeps the arguments after the program name and answers help, version and "--toggle" before the
 * application starts. handleEarly checks them in a fixed order: help, then version, then toggle.
 * So "--version --help" prints only the usage.
 */
#include "app/CommandLine.hpp"

#include <algorithm>

#include "app/RunningInstance.hpp"
#include "core/BuildConfig.hpp"

namespace tavrin {

CommandLine::CommandLine(int argc, const char* const* argv) {
    // The null check stops at a null entry even when argc counts further.
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string argument = argv[i];
        // Whatever follows "--" is not an option.
        if (argument == "--") break;
        // Matching is of whole arguments, so "--toggle=x" is not "--toggle".
        options_.push_back(argument);
    }
}

bool CommandLine::has(const std::string& option) const {
    return std::find(options_.begin(), options_.end(), option) != options_.end();
}

std::string CommandLine::usage() {
    return "Usage: tavrin [OPTION]\n"
           "\n"
           "Keeps the Gemini web app in the tray, one key away. Started again while it runs,\n"
           "tavrin opens a new window.\n"
           "\n"
           "Options:\n"
           "  --toggle    show or hide Tavrin in the running instance (starts it when none runs);\n"
           "              bind it to a key in the desktop's keyboard settings\n"
           "  --version   print the version and exit\n"
           "  -h, --help  print this help and exit\n";
}

std::string CommandLine::versionText() { return std::string("tavrin ") + build::version + "\n"; }

std::optional<int> CommandLine::handleEarly(std::ostream& out, std::ostream& err, RunningInstance* instance) const {
    if (has("--help") || has("-h")) {
        out << usage();
        return 0;
    }
    if (has("--version")) {
        out << versionText();
        return 0;
    }
    // Without "--toggle" or an instance to send it to, the application starts with the arguments
    // unchanged.
    if (!has("--toggle") || !instance) return std::nullopt;
    switch (instance->activateAction(toggleAction)) {
        case RunningInstance::Delivery::delivered: return 0;
        // No instance runs, so the application itself starts and handles "--toggle".
        case RunningInstance::Delivery::noInstance: return std::nullopt;
        case RunningInstance::Delivery::failed: break;
    }
    // A failed delivery ends with status 1 and the instance's reason on err.
    err << "tavrin: " << instance->error() << '\n';
    return 1;
}

}  // namespace tavrin
