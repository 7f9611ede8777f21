/*
 * Starts a private dbus-daemon whose service folder holds copies of the machine's portal service
 * files, and points this process's DBUS_SESSION_BUS_ADDRESS at it for as long as the object lives.
 * The constructor saves the current address before start() replaces it. start() stops at the first
 * step that fails and leaves the reason in why_, so process_ stays set only when the daemon gave
 * an address. The destructor terminates the daemon, restores or unsets the variable and removes
 * the temporary folder. windowsOfProgram keeps only those titled windows whose process runs the
 * named executable.
 */
#include "support/DesktopPortalBus.hpp"

#include <signal.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>
#include <vector>

#include "support/XSession.hpp"

namespace tavrin::testing {

namespace {

namespace fs = std::filesystem;

constexpr const char* machineServices = "/usr/share/dbus-1/services";
// The portal, its GTK backend and the permission store the portal asks at its start.
constexpr const char* portalServices[] = {"org.freedesktop.portal.Desktop",
                                          "org.freedesktop.impl.portal.desktop.gtk",
                                          "org.freedesktop.impl.portal.PermissionStore"};

// Reads the whole file; a file that cannot be opened gives an empty string.
std::string textOf(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

DesktopPortalBus::DesktopPortalBus() {
    // Saved before start() overwrites the variable, so the destructor can put back the address, or
    // unset the variable when there was none.
    if (const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS")) formerAddress_ = address;
    start();
}

void DesktopPortalBus::start() {
    for (const char* service : portalServices) {
        // Every service file is checked before any folder is made, so an incomplete install
        // returns with why_ set and leaves nothing to remove.
        if (!fs::exists(fs::path(machineServices) / (std::string(service) + ".service"))) {
            why_ = std::string(service) + " is not installed (xdg-desktop-portal, xdg-desktop-portal-gtk)";
            return;
        }
    }
    GError* error = nullptr;
    // g_dir_make_tmp replaces XXXXXX with a unique part and creates the folder; on failure its
    // GError gives the reason.
    gchar* made = g_dir_make_tmp("tavrin-portal-bus-XXXXXX", &error);
    if (!made) {
        why_ = error ? error->message : "no temporary folder";
        g_clear_error(&error);
        return;
    }
    folder_ = made;
    g_free(made);
    for (const char* sub : {"services", "runtime", "data", "config/xdg-desktop-portal", "cache"})
        fs::create_directories(folder_ / sub);
    // Only the owner may use the runtime folder (mode 0700).
    fs::permissions(folder_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);

    // The machine's own service files, so the programs start as a user's session starts them.
    for (const char* service : portalServices) {
        const std::string name = std::string(service) + ".service";
        fs::copy_file(fs::path(machineServices) / name, folder_ / "services" / name);
    }
    // Where a newer portal reads which backend serves the desktop.
    std::ofstream(folder_ / "config" / "xdg-desktop-portal" / "portals.conf") << "[preferred]\ndefault=gtk\n";

    // The tests' bus, with the portal's services beside the accessibility bus.
    std::string config = textOf(TAVRIN_TEST_BUS_CONFIG);
    const std::regex servicedir("<servicedir>([^<]*)</servicedir>");
    // Each servicedir of the tests' config gains a sibling that names the new services folder, so
    // <servicedir>/a</servicedir> is followed by <servicedir>FOLDER/services</servicedir>; a
    // config with no servicedir gains none.
    config = std::regex_replace(config, servicedir,
                                "<servicedir>$1</servicedir>\n  <servicedir>" + (folder_ / "services").string() +
                                    "</servicedir>");
    std::ofstream(folder_ / "session.conf") << config;

    // Only stdout is piped, to read the address the daemon prints; the environment set below is
    // the daemon's, and the services it starts get it from the daemon.
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
    // What the started services see: a GNOME session on this X display, with folders of their own.
    g_subprocess_launcher_setenv(launcher, "XDG_CURRENT_DESKTOP", "GNOME", TRUE);
    g_subprocess_launcher_setenv(launcher, "XDG_SESSION_TYPE", "x11", TRUE);
    g_subprocess_launcher_setenv(launcher, "GDK_BACKEND", "x11", TRUE);
    g_subprocess_launcher_setenv(launcher, "XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", (folder_ / "data").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", (folder_ / "config").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "XDG_CACHE_HOME", (folder_ / "cache").c_str(), TRUE);
    // Without WAYLAND_DISPLAY, and with GDK_BACKEND set to x11, the GTK backend opens its dialogs
    // on the X display.
    g_subprocess_launcher_unsetenv(launcher, "WAYLAND_DISPLAY");
    // Not our programs: a critical of theirs is not the test's fault.
    g_subprocess_launcher_unsetenv(launcher, "G_DEBUG");
    const std::string configArgument = "--config-file=" + (folder_ / "session.conf").string();
    // --nofork keeps the daemon as this child, so it can be signalled and waited for;
    // --print-address=1 writes its address to file descriptor 1, the piped stdout.
    process_ = g_subprocess_launcher_spawn(launcher, &error, "dbus-daemon", "--nofork", "--print-address=1",
                                           configArgument.c_str(), nullptr);
    g_object_unref(launcher);
    if (!process_) {
        why_ = std::string("dbus-daemon did not start: ") + (error ? error->message : "?");
        g_clear_error(&error);
        return;
    }
    GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
    // Blocks until the daemon prints its first line, which is the address, or closes stdout.
    gchar* address = g_data_input_stream_read_line(out, nullptr, nullptr, nullptr);
    g_object_unref(out);
    // A missing or empty line means there is no usable bus, so the daemon is stopped and reaped
    // and process_ is cleared; running() then reports false.
    if (!address || !*address) {
        g_free(address);
        why_ = "dbus-daemon gave no address";
        g_subprocess_force_exit(process_);
        g_subprocess_wait(process_, nullptr, nullptr);
        g_clear_object(&process_);
        return;
    }
    // From here this process reaches the test bus, and so does any program it later starts with
    // its environment.
    g_setenv("DBUS_SESSION_BUS_ADDRESS", address, TRUE);
    g_free(address);
}

DesktopPortalBus::~DesktopPortalBus() {
    if (process_) {
        // The services it started leave as their bus goes.
        g_subprocess_send_signal(process_, SIGTERM);
        // The daemon is reaped before its folder, with the config and services, is removed below.
        g_subprocess_wait(process_, nullptr, nullptr);
        g_clear_object(&process_);
    }
    if (formerAddress_) {
        g_setenv("DBUS_SESSION_BUS_ADDRESS", formerAddress_->c_str(), TRUE);
    } else {
        g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    std::error_code ignored;
    // With the error_code overload, a folder that cannot be fully removed does not throw from the
    // destructor.
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

// For each window, xdotool gives the pid, trailing newlines and spaces are stripped, and the file
// name of /proc/<pid>/exe is compared with `program`. A window without a pid, or one whose exe
// link cannot be read, is left out.
std::vector<std::string> windowsOfProgram(const std::string& title, const std::string& program) {
    std::vector<std::string> found;
    for (const auto& window : windowsNamed(title)) {
        std::string pid = runCommand({"xdotool", "getwindowpid", window});
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        if (pid.empty()) continue;
        std::error_code error;
        const fs::path executable = fs::read_symlink(fs::path("/proc") / pid / "exe", error);
        if (!error && executable.filename() == program) found.push_back(window);
    }
    return found;
}

}  // namespace tavrin::testing
