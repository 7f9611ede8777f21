#include <iostream>
#include <string>

#include "app/ApplicationProgram.hpp"
#include "app/CommandLine.hpp"
#include "app/RunningInstance.hpp"
#include "core/BuildConfig.hpp"

// The `tavrin` command. It links GLib's D-Bus only: --help, --version and a --toggle that a
// running instance takes are answered here, in a few milliseconds and a few megabytes; anything
// else starts the full program in this process's place.
int main(int argc, char* argv[]) {
    const tavrin::CommandLine commandLine(argc, argv);
    tavrin::RunningInstance instance(tavrin::build::appId);
    if (auto status = commandLine.handleEarly(std::cout, std::cerr, &instance)) return *status;
    const tavrin::ApplicationProgram program({TAVRIN_PROGRAM_IN_BUILD_TREE, TAVRIN_PROGRAM_INSTALLED});
    // Only a failed exec returns; the prefix is written after it, not before (the error stream
    // is unbuffered and would print it at every launch).
    const std::string failure = program.exec(argv);
    std::cerr << "tavrin: " << failure << '\n';
    return 1;
}
