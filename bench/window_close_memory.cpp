// What a main window costs while it is open and what it leaves behind once closed, measured on
// the real program as a user uses it: launched to the tray, a main window opened (the
// "new-window" action, as the tray menu and Ctrl+N do), its page loaded and settled, then
// closed with Ctrl+W. Prints the PSS of the whole process tree (the program and WebKit's
// processes, from /proc/<pid>/smaps_rollup) before the window, with it and after it, each
// process's part, and how long after the close the window's web process ended, for
// `--windows` windows one after another.
// Goal: the window's web process ends within a few seconds of the close, and after closing the
// tree is back within a few MiB of the figure before the window.
//
//   window_close_memory [--windows N] [--settle SECONDS] [--program PATH] [--gem-list]
//
// The page shows no gem list (an account without gems: the first gem sync of each page reads
// it again for a while), unless `--gem-list`. `--program` measures another build's `tavrin`
// (a peer: the same steps before a change).
//
// Needs an X display and a session bus (xvfb-run, dbus-run-session).

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProcessTreeMemory.hpp"
#include "core/BuildConfig.hpp"
#include "core/UserDefaults.hpp"
#include "support/BusHarness.hpp"
#include "support/DiagnosticLog.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/ProgramActions.hpp"
#include "support/TempXdg.hpp"
#include "support/WindowManager.hpp"
#include "support/XSession.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tavrin::bench::TreeMemory;
using tavrin::testing::runMainLoopFor;
using tavrin::testing::runMainLoopUntil;

double mebibytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024.0; }

void print(const char* moment, const TreeMemory& memory) {
    std::printf("%-22s %7.1f MiB PSS (%d processes:", moment, mebibytes(memory.pssKilobytes), memory.processes);
    for (const auto& [name, kilobytes] : memory.pssKilobytesByName)
        std::printf(" %s %.1f", name.c_str(), mebibytes(kilobytes));
    std::printf(")\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    int windows = 2;
    int settleSeconds = 5;
    std::string programPath = TAVRIN_BINARY;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--windows") windows = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--settle") settleSeconds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--program") programPath = argv[++i];
    }
    bool gemList = false;
    for (int i = 1; i < argc; ++i) gemList = gemList || std::string(argv[i]) == "--gem-list";
    const auto settle = std::chrono::seconds(settleSeconds);
    tavrin::testing::TempXdg home;
    tavrin::UserDefaults::standard().setBool("hasSeenOnboarding", true);
    tavrin::UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
    tavrin::testing::FixtureServer server;
    if (!gemList) {
        // The same page with its gems' markup renamed, so no gem script finds them.
        std::ifstream file(server.root() / "index.html");
        std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (auto at = page.find("bot-"); at != std::string::npos; at = page.find("bot-", at))
            page.replace(at, 4, "not-");
        server.addPage("/", page);
    }
    std::printf("page %s a gem list\n", gemList ? "with" : "without");
    tavrin::testing::BusHarness tray;
    tavrin::testing::WindowManager windowManager;
    GDBusConnection* bus = tavrin::testing::newSessionBusConnection();

    const auto logs = home.appData() / "Logs";
    auto logged = [&](const std::string& line) {
        return tavrin::testing::diagnosticLog(logs).find(line) != std::string::npos;
    };
    const pid_t program = tavrin::bench::spawn({programPath});
    if (program <= 0 || !runMainLoopUntil([&] { return logged("Popover prepared for its first show"); }, 60s)) {
        std::cerr << "tavrin did not load its page" << std::endl;
        if (program > 0) tavrin::bench::stop(program);
        return 1;
    }
    runMainLoopFor(settle);

    int failures = 0;
    for (int window = 1; window <= windows; ++window) {
        const auto before = tavrin::bench::measureTree(program);
        const int pages = server.requestCount("/");
        std::vector<std::string> shown;
        if (!tavrin::testing::activateProgramAction(bus, "new-window") ||
            !runMainLoopUntil([&] { return !(shown = tavrin::testing::windowsNamed("^Tavrin$")).empty(); }, 30s) ||
            !runMainLoopUntil([&] { return server.requestCount("/") > pages; }, 60s)) {
            std::cerr << "the main window did not open on the page" << std::endl;
            ++failures;
            break;
        }
        runMainLoopFor(settle);
        const auto open = tavrin::bench::measureTree(program);
        tavrin::testing::runCommand({"xdotool", "windowfocus", "--sync", shown.front()});
        tavrin::testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+w"});
        if (!runMainLoopUntil([] { return tavrin::testing::windowsNamed("^Tavrin$").empty(); }, 30s)) {
            std::cerr << "the main window did not close" << std::endl;
            ++failures;
            break;
        }
        // The window's page is gone once the tree is back to the processes it had before.
        const auto closed = std::chrono::steady_clock::now();
        auto nextLook = closed;
        const bool ended = runMainLoopUntil(
            [&] {
                // Every 100 ms: reading the whole of /proc on every turn would load the machine.
                if (std::chrono::steady_clock::now() < nextLook) return false;
                nextLook += 100ms;
                return tavrin::bench::measureTree(program).processes <= before.processes;
            },
            60s);
        const auto endedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count();
        runMainLoopFor(settle);
        const auto after = tavrin::bench::measureTree(program);
        std::printf("window %d\n", window);
        print("  before the window:", before);
        print("  with it open:", open);
        print("  after closing it:", after);
        if (ended) std::printf("  web process ended:      %.1f s after the close (goal: within 3)\n", endedAfter);
        else std::printf("  web process ended:      not within 60 s of the close\n");
        std::printf("  kept after closing: %+.1f MiB (goal: within 5)\n",
                    mebibytes(after.pssKilobytes - before.pssKilobytes));
    }
    tavrin::bench::stop(program);
    g_object_unref(bus);
    return failures == 0 ? 0 : 1;
}
