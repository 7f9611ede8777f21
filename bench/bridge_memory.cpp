// Memory of the whole process tree (the host plus WebKit's web and network processes, and
// whatever the sandbox adds) for one fixture page: our page host with the bridge beside
// WebKitGTK's own MiniBrowser on the same page, measured in the same run. PSS is summed from
// /proc/<pid>/smaps_rollup over the tree. Goal: at most 1.15 times MiniBrowser.
//
//   bridge_memory [--settle SECONDS] [--rounds N] [--minibrowser PATH]

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProcessTreeMemory.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"

namespace {

namespace fs = std::filesystem;
using tavrin::bench::measureLoaded;
using namespace std::chrono_literals;

}  // namespace

int main(int argc, char* argv[]) {
    int settleSeconds = 5;
    int rounds = 1;
    std::string miniBrowser = "/usr/lib/x86_64-linux-gnu/webkitgtk-6.0/MiniBrowser";
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--settle") settleSeconds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--rounds") rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--minibrowser") miniBrowser = argv[++i];
    }
    const std::string pageHost = (fs::read_symlink("/proc/self/exe").parent_path() / "page_host").string();
    const std::string url = tavrin::testing::FixtureServer::url("/");
    tavrin::testing::FixtureServer server;

    for (int round = 1; round <= rounds; ++round) {
        auto ours =
            measureLoaded(server, {pageHost, "--no-server", "--url", url}, 1, std::chrono::seconds(settleSeconds));
        auto theirs = measureLoaded(server, {miniBrowser, url}, 1, std::chrono::seconds(settleSeconds));
        if (!ours || !theirs) {
            std::cerr << (ours ? "MiniBrowser" : "page_host") << " did not load the fixture page" << std::endl;
            return 1;
        }
        const double ratio = static_cast<double>(ours->pssKilobytes) / static_cast<double>(theirs->pssKilobytes);
        std::printf(
            "round %d: page host %.1f MiB PSS (%d processes), MiniBrowser %.1f MiB PSS (%d processes), "
            "ratio %.3f (goal <= 1.15)\n",
            round, static_cast<double>(ours->pssKilobytes) / 1024.0, ours->processes,
            static_cast<double>(theirs->pssKilobytes) / 1024.0, theirs->processes, ratio);
    }
    return 0;
}
