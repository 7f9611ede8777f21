/*
 * Runs a headless weston or sway as a child process in a private runtime folder, waits until its
 * sockets appear, and then asks the compositor's own tools (weston-debug, swaymsg) what it shows.
 * The constructor does not throw on failure: it stores the reason in why_ and leaves running_
 * false, and every query then returns nothing. Sway's JSON tree is walked depth first through both
 * tiled and floating children, to collect shown titles or to find one window and read its
 * rectangles. A wtype child can be started once as a virtual keyboard. The destructor stops that
 * child first, then the compositor, and then removes the runtime folder.
 */
#include "support/WaylandCompositor.hpp"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <regex>
#include <system_error>

#include <nlohmann/json.hpp>

#include "support/MainLoop.hpp"
#include "support/XSession.hpp"

namespace tavrin::testing {

namespace {

// g_find_program_in_path returns a newly allocated path or null; the code keeps only whether a
// path came back.
bool installed(const char* program) {
    gchar* path = g_find_program_in_path(program);
    const bool found = path != nullptr;
    g_free(path);
    return found;
}

// A top-level window in sway's tree that it shows now.
bool shownSwayWindow(const nlohmann::json& node) {
    // A node counts only if it has a pid, is not a workspace, is visible, and has a string name.
    // That last check is what lets the callers read node["name"] as a string.
    return node.contains("pid") && node.value("type", "") != "workspace" && node.value("visible", false) &&
           node["name"].is_string();
}

// Every shown top-level window in sway's tree, by title.
void collectSwayWindows(const nlohmann::json& node, std::vector<std::string>& titles) {
    if (shownSwayWindow(node)) titles.push_back(node["name"]);
    // Sway keeps tiled children under "nodes" and floating ones under "floating_nodes". Both lists
    // are walked depth first, so titles come out in tree order.
    for (const char* key : {"nodes", "floating_nodes"}) {
        if (node.contains(key) && node[key].is_array()) {
            for (const auto& child : node[key]) collectSwayWindows(child, titles);
        }
    }
}

// The first shown top-level window titled `title` in sway's tree.
const nlohmann::json* findSwayWindow(const nlohmann::json& node, const std::string& title) {
    // A matching parent is returned before any of its children are looked at. The returned pointer
    // points into the tree that was passed in, so it is only valid while that tree lives.
    if (shownSwayWindow(node) && node["name"] == title) return &node;
    for (const char* key : {"nodes", "floating_nodes"}) {
        if (!node.contains(key) || !node[key].is_array()) continue;
        for (const auto& child : node[key]) {
            if (const auto* found = findSwayWindow(child, title)) return found;
        }
    }
    return nullptr;
}

}  // namespace

WaylandCompositor::WaylandCompositor(Kind kind, Pace pace) : kind_(kind), pace_(pace) {
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a writable array
    // and not a string literal.
    char pattern[] = "/tmp/tavrin-wayland-XXXXXX";
    if (!mkdtemp(pattern)) {
        why_ = "no runtime folder for the compositor";
        return;
    }
    runtime_ = pattern;
    // This early return keeps runtime_ set, so the destructor still removes the folder that was
    // just made.
    if (kind == Kind::weston && pace == Pace::slow) {
        why_ = "only sway can be made slow to draw";
        return;
    }
    running_ = kind == Kind::weston ? startWeston() : startSway();
    // A compositor that started but never became ready is ended here. The destructor still unrefs
    // it; its SIGTERM and wait then find the process already ended.
    if (!running_ && process_) {
        g_subprocess_force_exit(process_);
        g_subprocess_wait(process_, nullptr, nullptr);
    }
}

WaylandCompositor::~WaylandCompositor() {
    // The wtype child is force-exited and reaped first. Only then is the compositor sent SIGTERM
    // and waited for.
    if (keyboard_) {
        g_subprocess_force_exit(keyboard_);
        g_subprocess_wait(keyboard_, nullptr, nullptr);
        g_object_unref(keyboard_);
    }
    if (process_) {
        g_subprocess_send_signal(process_, SIGTERM);
        g_subprocess_wait(process_, nullptr, nullptr);
        g_object_unref(process_);
    }
    std::error_code error;
    if (!runtime_.empty()) std::filesystem::remove_all(runtime_, error);
}

bool WaylandCompositor::startWeston() {
    if (!installed("weston") || !installed("weston-debug")) {
        why_ = "weston is not installed";
        return false;
    }
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_SILENCE);
    // The child gets the private runtime folder, and both display variables are removed, so it
    // sees no display from the session the tests run in.
    g_subprocess_launcher_setenv(launcher, "XDG_RUNTIME_DIR", runtime_.c_str(), TRUE);
    g_subprocess_launcher_unsetenv(launcher, "WAYLAND_DISPLAY");
    g_subprocess_launcher_unsetenv(launcher, "DISPLAY");
    GError* error = nullptr;
    // --debug lets weston-debug read its scene graph.
    process_ = g_subprocess_launcher_spawn(launcher, &error, "weston", "--backend=headless-backend.so",
                                           "--socket=tavrin-test", "--idle-time=0", "--debug", nullptr);
    g_object_unref(launcher);
    if (!process_) {
        why_ = std::string("weston did not start: ") + (error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    // --socket names the socket, which weston creates inside XDG_RUNTIME_DIR. The socket file
    // existing is taken to mean weston is ready.
    socket_ = runtime_ / "tavrin-test";
    if (!runMainLoopUntil([&] { return std::filesystem::exists(socket_); }, std::chrono::seconds(20))) {
        why_ = "weston made no socket";
        return false;
    }
    return true;
}

bool WaylandCompositor::startSway() {
    if (!installed("sway") || !installed("swaymsg")) {
        why_ = "sway is not installed";
        return false;
    }
    const auto config = runtime_ / "config";
    // The config holds only this one line, so sway starts with Xwayland disabled and with none of
    // the settings it would otherwise load.
    std::ofstream(config) << "xwayland disable\n";
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_SILENCE);
    g_subprocess_launcher_setenv(launcher, "XDG_RUNTIME_DIR", runtime_.c_str(), TRUE);
    // These wlroots variables select the headless backend, allow starting with no input devices,
    // and use the software pixman renderer.
    g_subprocess_launcher_setenv(launcher, "WLR_BACKENDS", "headless", TRUE);
    g_subprocess_launcher_setenv(launcher, "WLR_LIBINPUT_NO_DEVICES", "1", TRUE);
    g_subprocess_launcher_setenv(launcher, "WLR_RENDERER", "pixman", TRUE);
    g_subprocess_launcher_unsetenv(launcher, "WAYLAND_DISPLAY");
    g_subprocess_launcher_unsetenv(launcher, "DISPLAY");
    // When running with an effective uid of root, sway gets the preload library. With it, sway's
    // privilege drop fails with EPERM, and that is the only case in which sway keeps running as
    // root.
    if (geteuid() == 0) g_subprocess_launcher_setenv(launcher, "LD_PRELOAD", TAVRIN_KEEP_PRIVILEGES_LIBRARY, TRUE);
    GError* error = nullptr;
    // At slow pace sway gets two debug options: one makes every transaction wait, and the other
    // sets the timeout to 1500 ms, which is the 1.5 s described for Pace::slow.
    process_ = pace_ == Pace::slow
                   ? g_subprocess_launcher_spawn(launcher, &error, "sway", "-c", config.c_str(), "-D", "txn-wait", "-D",
                                                 "txn-timeout=1500", nullptr)
                   : g_subprocess_launcher_spawn(launcher, &error, "sway", "-c", config.c_str(), nullptr);
    g_object_unref(launcher);
    if (!process_) {
        why_ = std::string("sway did not start: ") + (error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    // Its socket and its command socket, once both are there.
    const bool ready = runMainLoopUntil(
        [&] {
            std::error_code failed;
            // The folder is listed again on every poll. Passing the error code means a listing
            // failure yields no entries instead of throwing, and the wait simply goes on.
            for (const auto& entry : std::filesystem::directory_iterator(runtime_, failed)) {
                const std::string name = entry.path().filename().string();
                // rfind(prefix, 0) == 0 tests for a prefix. The Wayland socket is the entry
                // starting with "wayland-" that is not its .lock file, and the command socket is
                // the entry starting with "sway-ipc.".
                if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) socket_ = entry.path();
                if (name.rfind("sway-ipc.", 0) == 0) ipc_ = entry.path();
            }
            return !socket_.empty() && !ipc_.empty();
        },
        std::chrono::seconds(20));
    if (!ready) why_ = "sway made no socket (it refuses to run as root unless dropping privileges fails)";
    return ready;
}

std::vector<std::string> WaylandCompositor::shownWindows() const {
    std::vector<std::string> titles;
    if (!running_) return titles;
    if (kind_ == Kind::weston) {
        // The child inherits the test process's environment, so env sets the runtime folder and
        // display that weston-debug connects to.
        const std::string graph = runCommand({"env", "XDG_RUNTIME_DIR=" + runtimeFolder(),
                                              "WAYLAND_DISPLAY=" + display(), "weston-debug", "scene-graph"});
        // "View 0 (role xdg_toplevel, PID 1, surface ID 7, top-level window 'Tavrin' of tavrin, 0x...)"
        static const std::regex window("top-level window '([^']*)'");
        // Each match adds its first capture group, which is the text between the quotes of one
        // top-level window's title.
        for (std::sregex_iterator at(graph.begin(), graph.end(), window), end; at != end; ++at) {
            titles.push_back((*at)[1]);
        }
        return titles;
    }
    // -r prints raw JSON. Parsing with exceptions turned off gives a discarded value when the
    // output is not JSON, and then the list stays empty.
    const std::string tree = runCommand({"swaymsg", "-s", ipc_.string(), "-t", "get_tree", "-r"});
    const auto parsed = nlohmann::json::parse(tree, nullptr, false);
    if (!parsed.is_discarded()) collectSwayWindows(parsed, titles);
    return titles;
}

bool WaylandCompositor::shows(const std::string& title) const {
    const auto shown = shownWindows();
    return std::find(shown.begin(), shown.end(), title) != shown.end();
}

namespace {

// The width and height of `rectangle` in sway's tree, when it has both.
std::optional<std::pair<int, int>> sizeIn(const nlohmann::json& rectangle) {
    // value() falls back to 0 when a key is missing, so a rectangle that lacks a size, or has a
    // zero size, gives nullopt.
    const int width = rectangle.value("width", 0);
    const int height = rectangle.value("height", 0);
    if (width <= 0 || height <= 0) return std::nullopt;
    return std::pair{width, height};
}

}  // namespace

std::optional<std::pair<int, int>> WaylandCompositor::ownSizeOf(const std::string& title) const {
    return swayWindowSize(title, "geometry");
}

std::optional<std::pair<int, int>> WaylandCompositor::tileOf(const std::string& title) const {
    return swayWindowSize(title, "window_rect");
}

// Both public size queries fetch a fresh tree from sway on each call. They differ only in which
// rectangle key they read from the window that was found.
std::optional<std::pair<int, int>> WaylandCompositor::swayWindowSize(const std::string& title,
                                                                     const char* rectangle) const {
    // Weston has no such tree, so only a running sway can answer.
    if (!running_ || kind_ != Kind::sway) return std::nullopt;
    const auto tree =
        nlohmann::json::parse(runCommand({"swaymsg", "-s", ipc_.string(), "-t", "get_tree", "-r"}), nullptr, false);
    if (tree.is_discarded()) return std::nullopt;
    const auto* window = findSwayWindow(tree, title);
    if (!window || !window->contains(rectangle)) return std::nullopt;
    return sizeIn((*window)[rectangle]);
}

bool WaylandCompositor::addKeyboard() {
    if (!running_ || kind_ != Kind::sway) {
        why_ = "only sway takes a virtual keyboard";
        return false;
    }
    // A keyboard that was already added is kept: a second call returns true without starting
    // another wtype.
    if (keyboard_) return true;
    if (!installed("wtype")) {
        why_ = "wtype is not installed";
        return false;
    }
    // Counts the keyboard entries in sway's input list. Each boolean match adds 1, and output that
    // is not a JSON array counts as 0.
    const auto keyboards = [&] {
        const auto inputs = nlohmann::json::parse(runCommand({"swaymsg", "-s", ipc_.string(), "-t", "get_inputs", "-r"}),
                                                  nullptr, false);
        int count = 0;
        if (inputs.is_array()) {
            for (const auto& input : inputs) count += input.value("type", "") == "keyboard";
        }
        return count;
    };
    // The count taken before wtype starts lets the wait below notice wtype's keyboard joining the
    // seat, however many keyboards were already there.
    const int before = keyboards();
    GSubprocessLauncher* launcher =
        g_subprocess_launcher_new(static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE));
    g_subprocess_launcher_setenv(launcher, "XDG_RUNTIME_DIR", runtime_.c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "WAYLAND_DISPLAY", display().c_str(), TRUE);
    g_subprocess_launcher_unsetenv(launcher, "DISPLAY");
    GError* error = nullptr;
    // Reading what to type from its input, which stays open and says nothing: its keyboard stays.
    keyboard_ = g_subprocess_launcher_spawn(launcher, &error, "wtype", "-", nullptr);
    g_object_unref(launcher);
    if (!keyboard_) {
        why_ = std::string("wtype did not start: ") + (error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    // Waits up to 20 seconds for sway's list of inputs to show more keyboards than before.
    if (!runMainLoopUntil([&] { return keyboards() > before; }, std::chrono::seconds(20))) {
        why_ = "wtype's keyboard did not come to sway's seat";
        return false;
    }
    return true;
}

}  // namespace tavrin::testing
