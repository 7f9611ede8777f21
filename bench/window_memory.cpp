// Memory of a main window as its panels grow: the whole process tree (the program plus WebKit's
// web and network processes) of a window with 1, 2 and 3 panels on the fixture page, beside
// Chromium in app mode with 1, 2 and 3 windows on the same page in the same run (only where
// /usr/bin/chromium is installed; run as root it is started without its sandbox, which it
// refuses to run as root). The window's host draws with the renderer the program itself
// chooses on the display (cairo where GL would be software). PSS is summed from
// /proc/<pid>/smaps_rollup over the tree.
// Goals: 3 panels at most 1.3 times 1 panel, and at most Chromium's 3 windows.
//
//   window_memory [--settle SECONDS] [--chromium PATH]

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "support/ProcessTreeMemory.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tavrin::bench::measureLoaded;
using tavrin::bench::measureTree;
using tavrin::bench::spawn;
using tavrin::bench::stop;
using tavrin::bench::TreeMemory;

double mebibytes(const TreeMemory& memory) { return static_cast<double>(memory.pssKilobytes) / 1024.0; }

// Our window with `panels` panels: started, its pages loaded and settled, measured, stopped.
std::optional<TreeMemory> measureWindow(tavrin::testing::FixtureServer& server, const std::string& host, int panels,
                                        std::chrono::seconds settle) {
    return measureLoaded(server, {host, "--no-server", "--panels", std::to_string(panels)}, panels, settle);
}

// Chromium in app mode with `windows` windows of one profile: the first start owns the tree,
// the later starts hand their window to it and leave.
std::optional<TreeMemory> measureChromium(tavrin::testing::FixtureServer& server, const std::string& chromium,
                                          int windows, std::chrono::seconds settle) {
    tavrin::testing::TempXdg home;
    const std::string profile = (home.root() / "chromium").string();
    const std::string url = tavrin::testing::FixtureServer::url("/");
    std::vector<std::string> command = {chromium, "--user-data-dir=" + profile, "--no-first-run",
                                        "--no-default-browser-check", "--app=" + url};
    // Chromium refuses to start as root with its sandbox on.
    if (geteuid() == 0) command.insert(command.begin() + 1, "--no-sandbox");
    const int before = server.requestCount("/");
    const pid_t pid = spawn(command);
    if (pid <= 0) return std::nullopt;
    for (int window = 1; window <= windows; ++window) {
        if (window > 1) {
            const pid_t extra = spawn(command);
            if (extra > 0) stop(extra);
        }
        if (!tavrin::testing::runMainLoopUntil([&] { return server.requestCount("/") >= before + window; }, 60s)) {
            stop(pid);
            return std::nullopt;
        }
    }
    tavrin::testing::runMainLoopFor(settle);
    auto memory = measureTree(pid);
    stop(pid);
    return memory;
}

}  // namespace

int main(int argc, char* argv[]) {
    int settleSeconds = 5;
    std::string chromium;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--settle") settleSeconds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--chromium") chromium = argv[++i];
    }
    const auto settle = std::chrono::seconds(settleSeconds);
    std::error_code error;
    if (chromium.empty()) {
        for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser", "/usr/bin/google-chrome"}) {
            if (fs::exists(candidate, error)) {
                chromium = candidate;
                break;
            }
        }
    }
    const std::string host = (fs::read_symlink("/proc/self/exe").parent_path() / "window_host").string();
    tavrin::testing::FixtureServer server;

    std::vector<TreeMemory> ours;
    for (int panels = 1; panels <= 3; ++panels) {
        auto memory = measureWindow(server, host, panels, settle);
        if (!memory) {
            std::cerr << "the window with " << panels << " panels did not load the fixture page" << std::endl;
            return 1;
        }
        ours.push_back(*memory);
        std::printf("window, %d panel%s: %.1f MiB PSS (%d processes)\n", panels, panels == 1 ? "" : "s",
                    mebibytes(*memory), memory->processes);
    }
    std::printf("3 panels / 1 panel: %.3f (goal <= 1.3)\n", mebibytes(ours[2]) / mebibytes(ours[0]));

    if (chromium.empty() || !fs::exists(chromium, error)) {
        std::printf("Chromium not measured: %s is not installed\n",
                    chromium.empty() ? "/usr/bin/chromium (nor chromium-browser, google-chrome)" : chromium.c_str());
        return 0;
    }
    std::vector<TreeMemory> theirs;
    for (int windows = 1; windows <= 3; ++windows) {
        auto memory = measureChromium(server, chromium, windows, settle);
        if (!memory) {
            std::printf("Chromium with %d windows did not load the fixture page; not compared\n", windows);
            return 0;
        }
        theirs.push_back(*memory);
        std::printf("Chromium app, %d window%s: %.1f MiB PSS (%d processes)\n", windows, windows == 1 ? "" : "s",
                    mebibytes(*memory), memory->processes);
    }
    std::printf("3 panels / Chromium's 3 windows: %.3f (goal <= 1.0)\n", mebibytes(ours[2]) / mebibytes(theirs[2]));
    return 0;
}
