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

#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::map<pid_t, pid_t> parents() {
    std::map<pid_t, pid_t> map;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: comm may hold spaces, so read after the last ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        pid_t ppid;
        rest >> state >> ppid;
        map[static_cast<pid_t>(std::stoi(name))] = ppid;
    }
    return map;
}

long pssKilobytes(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    std::string unit;
    while (rollup >> key) {
        if (key == "Pss:") {
            rollup >> value >> unit;
            return value;
        }
        rollup.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

struct TreeMemory {
    long pssKilobytes = 0;
    int processes = 0;
};

TreeMemory measureTree(pid_t root) {
    auto map = parents();
    std::set<pid_t> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, ppid] : map) {
            if (tree.count(ppid) && !tree.count(pid)) {
                tree.insert(pid);
                grew = true;
            }
        }
    }
    TreeMemory memory;
    for (pid_t pid : tree) {
        memory.pssKilobytes += pssKilobytes(pid);
        ++memory.processes;
    }
    return memory;
}

pid_t spawn(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        tavrin::testing::runMainLoopFor(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// Starts the browser on the fixture page, waits for the page request, lets it settle and
// measures its tree.
std::optional<TreeMemory> measure(tavrin::testing::FixtureServer& server, const std::vector<std::string>& command,
                                  std::chrono::seconds settle) {
    const int before = server.requestCount("/");
    const pid_t pid = spawn(command);
    if (pid <= 0) return std::nullopt;
    if (!tavrin::testing::runMainLoopUntil([&] { return server.requestCount("/") > before; }, 60s)) {
        stop(pid);
        return std::nullopt;
    }
    tavrin::testing::runMainLoopFor(settle);
    auto memory = measureTree(pid);
    stop(pid);
    return memory;
}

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
        auto ours = measure(server, {pageHost, "--no-server", "--url", url}, std::chrono::seconds(settleSeconds));
        auto theirs = measure(server, {miniBrowser, url}, std::chrono::seconds(settleSeconds));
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
