#pragma once

// The memory of a whole process tree (a program plus WebKit's or a browser's helper processes):
// PSS summed from /proc/<pid>/smaps_rollup over the tree, and starting and stopping the programs
// measured. Shared by the memory benchmarks and the end-to-end test of a closed window.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

namespace tavrin::bench {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::map<pid_t, pid_t> parents() {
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

inline long pssKilobytes(pid_t pid) {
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

// A process's short name (its comm), such as "WebKitWebProces".
inline std::string processName(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

struct TreeMemory {
    long pssKilobytes = 0;
    int processes = 0;
    // Each process's share, by name (processes of one name summed), for seeing where it goes.
    std::map<std::string, long> pssKilobytesByName;
};

inline TreeMemory measureTree(pid_t root) {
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
        const long pss = pssKilobytes(pid);
        memory.pssKilobytes += pss;
        memory.pssKilobytesByName[processName(pid)] += pss;
        ++memory.processes;
    }
    return memory;
}

inline pid_t spawn(const std::vector<std::string>& command) {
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

inline void stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        tavrin::testing::runMainLoopFor(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// Starts `command`, waits for its `pages` requests of the fixture page, lets it settle, measures
// its tree and stops it. Nothing when it does not start or load.
inline std::optional<TreeMemory> measureLoaded(testing::FixtureServer& server, const std::vector<std::string>& command,
                                               int pages, std::chrono::seconds settle) {
    const int before = server.requestCount("/");
    const pid_t pid = spawn(command);
    if (pid <= 0) return std::nullopt;
    if (!testing::runMainLoopUntil([&] { return server.requestCount("/") >= before + pages; }, 60s)) {
        stop(pid);
        return std::nullopt;
    }
    testing::runMainLoopFor(settle);
    auto memory = measureTree(pid);
    stop(pid);
    return memory;
}

}  // namespace tavrin::bench
