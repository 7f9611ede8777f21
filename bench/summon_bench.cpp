// How fast the running program shows its page when summoned, measured from outside as a user
// sees it: the clock runs from the request to the first frame of the popover that shows the
// fixture page (read back from the X server). Prints, in one run:
//   - the first summon after launch beside the warm summons (goal: first at most 1.5x warm);
//   - "tavrin --toggle" to page shown, and the command's peak memory, beside the same
//     GApplication action sent with `gdbus call` (goal: 30 ms or less, 15 MiB or less);
//   - the memory (PSS) of the whole process tree hidden in the tray after launch (goal: 130 MiB
//     or less) and with the popover shown, each process's part, beside WebKitGTK's MiniBrowser
//     on the same fixture page.
//
//   summon_bench [--runs N] [--settle SECONDS]
//
// Needs an X display and a session bus (xvfb-run, dbus-run-session). The summons of the first
// figure are the bench's own D-Bus calls of the "toggle" action, the same way in as the tray
// item and the hot key.

#include <gio/gio.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProcessTreeMemory.hpp"
#include "core/BuildConfig.hpp"
#include "core/UserDefaults.hpp"
#include "support/BusHarness.hpp"
#include "support/DiagnosticLog.hpp"
#include "support/ProgramActions.hpp"
#include "support/FixtureServer.hpp"
#include "support/TempXdg.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the main loop (the fixture server answers on it) until `done` holds, checking about
// every millisecond.
template <typename Done>
bool waitUntil(Done done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (done()) return true;
        usleep(1000);
    }
    return false;
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// The popover as the X server shows it: the top-level window titled "Tavrin" (or its window
// manager's frame's child), and whether the page is drawn in it yet.
class ScreenWatcher {
public:
    ScreenWatcher() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(&ignoreXErrors); }
    ~ScreenWatcher() {
        if (display_) XCloseDisplay(display_);
    }
    bool ready() const { return display_ != nullptr; }

    // The popover's window once it is viewable. Its first window is made (and drawn off screen)
    // before the first summon, and each later summon makes a new one as the last one goes: it is
    // looked up when the one known is gone, and otherwise only asked for its state (walking the
    // window tree while the program draws would load the X server the program waits on).
    std::optional<Window> shownWindow() {
        if (!popover_) {
            const auto now = Clock::now();
            if (now - lastWalk_ < 4ms) return std::nullopt;
            lastWalk_ = now;
            std::optional<Window> found;
            visit(DefaultRootWindow(display_), 0, found);
            popover_ = found;
        }
        XWindowAttributes attributes;
        if (!popover_) return std::nullopt;
        if (!XGetWindowAttributes(display_, *popover_, &attributes)) {
            popover_.reset();
            return std::nullopt;
        }
        if (attributes.map_state != IsViewable) return std::nullopt;
        return popover_;
    }

    // The fixture page has text down its left column; before the web view's first frame that
    // area is one plain colour.
    bool pageDrawn(Window window) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) return false;
        const int width = std::min(attributes.width, 220);
        const int height = attributes.height / 2;
        XImage* image = XGetImage(display_, window, 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image) return false;
        const unsigned long background = XGetPixel(image, width - 8, height - 1);
        int differing = 0;
        for (int y = 0; y < height; y += 2) {
            for (int x = 0; x < width; x += 2) differing += XGetPixel(image, x, y) != background ? 1 : 0;
        }
        XDestroyImage(image);
        return differing > 40;
    }

    // Reading the window back costs the X server work while the program draws: once the
    // window is up, its pixels are read every 4 ms at most.
    bool shown() {
        auto window = shownWindow();
        if (!window) return false;
        const auto now = Clock::now();
        if (now - lastRead_ < 4ms) return false;
        lastRead_ = now;
        return pageDrawn(*window);
    }
    bool hidden() { return !shownWindow(); }

private:
    void visit(Window window, int depth, std::optional<Window>& found) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) && name) {
                if (std::string(name) == "Tavrin") found = children[i];
                XFree(name);
            }
            // A window manager's frames hold the shown windows one level down.
            XWindowAttributes attributes;
            if (!found && depth < 1 && XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                visit(children[i], depth + 1, found);
            }
        }
        if (children) XFree(children);
    }

    Display* display_;
    std::optional<Window> popover_;
    Clock::time_point lastRead_;
    Clock::time_point lastWalk_;
};

// Asks the running program to toggle its presentation, as the tray item and the hot key do.
class ToggleCaller {
public:
    ToggleCaller() : bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {}
    ~ToggleCaller() {
        if (bus_) g_object_unref(bus_);
    }
    bool call() { return tavrin::testing::activateProgramAction(bus_, "toggle"); }

private:
    GDBusConnection* bus_;
};

// WebKitGTK's own small browser, where the distribution puts it.
std::optional<fs::path> miniBrowserPath() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib", error)) {
        const auto candidate = entry.path() / "webkitgtk-6.0" / "MiniBrowser";
        if (fs::exists(candidate, error)) return candidate;
    }
    return std::nullopt;
}

struct CommandRun {
    double returnedMilliseconds = 0;
    double milliseconds = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

// The peak resident memory (VmHWM) of the process's own image, in KiB.
long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long value = 0;
            status >> value;
            return value;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

// A short-lived command whose peak memory is read as it exits. A child's rusage would count
// the memory of the process that started it (the spawn shares or copies its address space
// until the exec), so the command is traced and stopped on its way out, its memory still
// there to read.
class TracedCommand {
public:
    explicit TracedCommand(const std::vector<std::string>& command) {
        std::vector<char*> argv;
        for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            raise(SIGSTOP);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) {
            pid_ = -1;
            return;
        }
        ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
        ptrace(PTRACE_CONT, pid_, nullptr, nullptr);
    }
    bool started() const { return pid_ > 0; }

    // Handles the command's stops without blocking; true once it has exited.
    bool poll() {
        while (pid_ > 0 && !exited_) {
            int status = 0;
            const pid_t got = waitpid(pid_, &status, WNOHANG);
            if (got != pid_) return false;
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                exited_ = true;
                succeeded_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                break;
            }
            int forward = 0;
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                peak_ = peakKilobytes(pid_);
            } else if (WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP) {
                forward = WSTOPSIG(status);
            }
            ptrace(PTRACE_CONT, pid_, nullptr, forward);
        }
        return exited_;
    }
    bool succeeded() const { return succeeded_; }
    long peak() const { return peak_; }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    bool succeeded_ = false;
    long peak_ = 0;
};

// A short-lived command started as a user's shell would, untraced, for its timing.
class PlainCommand {
public:
    explicit PlainCommand(const std::vector<std::string>& command) : pid_(tavrin::bench::spawn(command)) {}
    bool started() const { return pid_ > 0; }
    // True once it has exited.
    bool poll() {
        if (pid_ <= 0 || exited_) return exited_;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exited_ = true;
        succeeded_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return true;
    }
    bool succeeded() const { return succeeded_; }
    long peak() const { return 0; }

private:
    pid_t pid_;
    bool exited_ = false;
    bool succeeded_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    int runs = 10;
    int settleSeconds = 2;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs") runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--settle") settleSeconds = std::max(0, std::atoi(argv[++i]));
    }
    tavrin::testing::TempXdg home;
    // A returning user, with diagnostic logging on so the page's load can be seen.
    tavrin::UserDefaults::standard().setBool("hasSeenOnboarding", true);
    tavrin::UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
    tavrin::testing::FixtureServer server;
    tavrin::testing::BusHarness tray;
    ScreenWatcher screen;
    if (!screen.ready()) {
        std::cerr << "summon_bench needs an X display" << std::endl;
        return 1;
    }
    ToggleCaller toggle;

    const pid_t program = tavrin::bench::spawn({TAVRIN_BINARY});
    const auto logs = home.appData() / "Logs";
    auto logged = [&](const std::string& line) {
        return tavrin::testing::diagnosticLog(logs).find(line) != std::string::npos;
    };
    if (program <= 0 || !waitUntil([&] { return logged("[WebView] decidePolicyFor response"); }, 60s)) {
        std::cerr << "tavrin did not load its page" << std::endl;
        if (program > 0) tavrin::bench::stop(program);
        return 1;
    }
    // A user summons some time after launch, not in the same instant: by then the popover has
    // been drawn off screen and what that left behind has been given back.
    waitUntil([&] { return logged("Popover prepared for its first show"); }, 60s);
    waitUntil([] { return false; }, std::chrono::seconds(settleSeconds));
    // The popover's window (made after the page loaded) is looked up before any clock runs.
    screen.hidden();
    const auto hiddenTree = tavrin::bench::measureTree(program);

    // One summon: call, wait for the page on screen; then hide it again and let it rest.
    auto summon = [&](const std::function<bool()>& request) -> std::optional<double> {
        const auto start = Clock::now();
        if (!request() || !waitUntil([&] { return screen.shown(); }, 30s)) return std::nullopt;
        const double elapsed = millisecondsSince(start);
        waitUntil([] { return false; }, 300ms);
        toggle.call();
        waitUntil([&] { return screen.hidden(); }, 10s);
        waitUntil([] { return false; }, 200ms);
        return elapsed;
    };
    // The timings come from plain runs; a traced run's stops would slow the command down.
    auto runCommand = [&]<typename Command>(const std::vector<std::string>& command) {
        CommandRun result;
        const auto start = Clock::now();
        Command running(command);
        if (!running.started()) return result;
        std::optional<double> returned;
        auto exited = [&] {
            if (running.poll() && !returned) returned = millisecondsSince(start);
            return returned.has_value();
        };
        const bool shown = waitUntil(
            [&] {
                exited();
                return screen.shown();
            },
            30s);
        result.milliseconds = millisecondsSince(start);
        waitUntil(exited, 30s);
        result.returnedMilliseconds = returned.value_or(0);
        result.peakKilobytes = running.peak();
        result.ok = shown && running.succeeded();
        waitUntil([] { return false; }, 300ms);
        toggle.call();
        waitUntil([&] { return screen.hidden(); }, 10s);
        waitUntil([] { return false; }, 200ms);
        return result;
    };

    const auto first = summon([&] { return toggle.call(); });
    std::vector<double> warm;
    for (int i = 0; i < runs; ++i) {
        if (auto elapsed = summon([&] { return toggle.call(); })) warm.push_back(*elapsed);
    }
    std::vector<double> forwarderTimes;
    std::vector<double> gdbusTimes;
    std::vector<double> forwarderReturns;
    std::vector<double> gdbusReturns;
    long forwarderPeak = 0;
    long gdbusPeak = 0;
    const std::string gdbus = "/usr/bin/gdbus";
    const std::vector<std::string> forwarder = {TAVRIN_BINARY, "--toggle"};
    const std::vector<std::string> peer = {gdbus,
                                           "call",
                                           "--session",
                                           "--dest",
                                           tavrin::build::appId,
                                           "--object-path",
                                           "/org/tavrin/Tavrin",
                                           "--method",
                                           "org.gtk.Actions.Activate",
                                           "toggle",
                                           "[]",
                                           "{}"};
    for (int i = 0; i < runs; ++i) {
        auto ours = runCommand.operator()<PlainCommand>(forwarder);
        if (ours.ok) {
            forwarderTimes.push_back(ours.milliseconds);
            forwarderReturns.push_back(ours.returnedMilliseconds);
        }
        auto theirs = runCommand.operator()<PlainCommand>(peer);
        if (theirs.ok) {
            gdbusTimes.push_back(theirs.milliseconds);
            gdbusReturns.push_back(theirs.returnedMilliseconds);
        }
    }
    forwarderPeak = runCommand.operator()<TracedCommand>(forwarder).peakKilobytes;
    gdbusPeak = runCommand.operator()<TracedCommand>(peer).peakKilobytes;
    // The popover shown and settled: the program and WebKit's processes.
    std::optional<tavrin::bench::TreeMemory> shownTree;
    if (toggle.call() && waitUntil([&] { return screen.shown(); }, 30s)) {
        waitUntil([] { return false; }, std::chrono::seconds(settleSeconds));
        shownTree = tavrin::bench::measureTree(program);
    }
    tavrin::bench::stop(program);
    const auto miniBrowser = miniBrowserPath();
    std::optional<tavrin::bench::TreeMemory> peerTree;
    if (miniBrowser) {
        peerTree =
            tavrin::bench::measureLoaded(server, {miniBrowser->string(), tavrin::testing::FixtureServer::url("/")}, 1,
                                         std::chrono::seconds(settleSeconds + 1));
    }
    if (!first || warm.empty() || forwarderTimes.empty() || gdbusTimes.empty()) {
        std::cerr << "A summon did not show the page" << std::endl;
        return 1;
    }

    const double warmMedian = median(warm);
    std::printf("summon to page shown (median of %d)\n", runs);
    std::printf("  first summon after launch   %7.1f ms   (%.2fx warm; goal <= 1.5x)\n", *first, *first / warmMedian);
    std::printf("  warm summon                 %7.1f ms\n", warmMedian);
    std::printf(
        "  tavrin --toggle             %7.1f ms   returned after %5.1f ms   peak %5.1f MiB   "
        "(goal <= 30 ms, <= 15 MiB)\n",
        median(forwarderTimes), median(forwarderReturns), static_cast<double>(forwarderPeak) / 1024.0);
    std::printf("  gdbus call, same action     %7.1f ms   returned after %5.1f ms   peak %5.1f MiB\n",
                median(gdbusTimes), median(gdbusReturns), static_cast<double>(gdbusPeak) / 1024.0);
    std::printf("whole process tree (PSS)\n");
    auto printParts = [](const tavrin::bench::TreeMemory& tree) {
        for (const auto& [name, kilobytes] : tree.pssKilobytesByName) {
            std::printf("      %-24s%7.1f MiB\n", name.c_str(), static_cast<double>(kilobytes) / 1024.0);
        }
    };
    std::printf("  tavrin, hidden in the tray  %7.1f MiB  (%d processes; goal <= 130 MiB)\n",
                static_cast<double>(hiddenTree.pssKilobytes) / 1024.0, hiddenTree.processes);
    printParts(hiddenTree);
    if (shownTree) {
        std::printf("  tavrin, popover shown       %7.1f MiB  (%d processes)\n",
                    static_cast<double>(shownTree->pssKilobytes) / 1024.0, shownTree->processes);
        printParts(*shownTree);
    }
    if (peerTree) {
        std::printf("  MiniBrowser, same page      %7.1f MiB  (%d processes)\n",
                    static_cast<double>(peerTree->pssKilobytes) / 1024.0, peerTree->processes);
    } else {
        std::printf("  MiniBrowser                 %s\n", miniBrowser ? "did not load the page" : "not installed");
    }
    return 0;
}
