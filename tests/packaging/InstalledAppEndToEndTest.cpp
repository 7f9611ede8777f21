/*
 * Starts the installed program from the unpacked package and checks how desktop components see it.
 * It looks at the tray item the program registers on the test bus, and at the class hint and icon
 * of its first window on the X display. identify reads the window's X properties and
 * desktopEntryValue reads the installed desktop entry. launch starts the program with the
 * package's data folder first on XDG_DATA_DIRS, and TearDown stops it. Each outside effect is
 * awaited on the main loop, with long limits for the first start.
 */
#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "UnpackedPackage.hpp"
#include "support/BusHarness.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/XSession.hpp"

// Last: Xlib's macros (None, Bool, Status) would clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// What a dock reads of a top-level X window to match it to its launcher.
struct WindowIdentity {
    std::string instance;
    std::string windowClass;
    unsigned long iconWords = 0;  // length of _NET_WM_ICON
};

// Opens its own connection to the display named in DISPLAY on each call and closes it before
// returning. With no display it returns an empty identity, which then fails the icon wait below.
WindowIdentity identify(const std::string& xdotoolId) {
    WindowIdentity identity;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return identity;
    // The id is the decimal window number printed by xdotool; std::stoul throws on anything else.
    const Window window = std::stoul(xdotoolId);
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint)) {
        identity.instance = hint.res_name ? hint.res_name : "";
        identity.windowClass = hint.res_class ? hint.res_class : "";
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Asks for the whole property at once, from offset 0 with a length covering all of it, and
    // keeps only how many items came back.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 0x7fffffff, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success) {
        identity.iconWords = count;
        if (data) XFree(data);
    }
    XCloseDisplay(display);
    return identity;
}

// Returns the key's string from the Desktop Entry group, or an empty string when the file does not
// load or the key is absent.
std::string desktopEntryValue(const std::filesystem::path& file, const char* key) {
    GKeyFile* entry = g_key_file_new();
    std::string value;
    if (g_key_file_load_from_file(entry, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar* text = g_key_file_get_string(entry, "Desktop Entry", key, nullptr);
        value = text ? text : "";
        g_free(text);
    }
    g_key_file_free(entry);
    return value;
}

// The installed program, started from the unpacked package as a desktop starts it: its data
// folder is on XDG_DATA_DIRS, so the icon theme and the feed file are the installed ones.
class InstalledAppEndToEndTest : public testing::UnpackedPackageTest {
protected:
    // Sends SIGTERM and waits for the exit before dropping the reference, so the program does not
    // outlive the test. Nothing is done if launch never ran.
    void TearDown() override {
        if (process_) {
            g_subprocess_send_signal(process_, SIGTERM);
            g_subprocess_wait(process_, nullptr, nullptr);
            g_object_unref(process_);
        }
    }

    void launch() {
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
        // The package's share folder comes first and /usr/share after it, so the installed icons
        // and feed file are found first while system data still resolves.
        const std::string dataDirs = (usr() / "share").string() + ":/usr/share";
        g_subprocess_launcher_setenv(launcher, "XDG_DATA_DIRS", dataDirs.c_str(), TRUE);
        GError* error = nullptr;
        process_ = g_subprocess_launcher_spawn(launcher, &error, (usr() / "bin/tavrin").c_str(), nullptr);
        g_object_unref(launcher);
        // On a failed spawn process_ stays null and the assertion shows GLib's message.
        ASSERT_NE(process_, nullptr) << (error ? error->message : "");
    }

    // Reads one string property of the most recently registered tray item through the standard
    // Properties.Get call. The '(no reply)' text makes a failed call show up in the comparison.
    std::string trayProperty(const char* name) {
        GVariant* reply =
            bus_.call(bus_.registeredItems().back(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                      g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
        if (!reply) return "(no reply)";
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        std::string text = g_variant_get_string(value, nullptr);
        g_variant_unref(value);
        g_variant_unref(reply);
        return text;
    }

    testing::FixtureServer server_;
    testing::BusHarness bus_;
    GSubprocess* process_ = nullptr;
};

TEST_F(InstalledAppEndToEndTest, WindowsMatchTheLauncherAndTheTrayShowsTheSymbolicIcon) {
    launch();
    // A first start of the installed program may be slow, so its tray item gets up to a minute to
    // register on the test bus.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    EXPECT_EQ(trayProperty("IconName"), "org.tavrin.Tavrin-symbolic");

    // A first launch opens the onboarding window.
    std::vector<std::string> windows;
    // The pattern is anchored, so only a window titled exactly 'Welcome to Tavrin' matches; the
    // lambda keeps the ids it found.
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return !(windows = testing::windowsNamed("^Welcome to Tavrin$")).empty(); }, 60s));
    WindowIdentity identity;
    // _NET_WM_ICON holds a width and a height before the pixels, so more than two words means an
    // actual image was set.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return (identity = identify(windows.front())).iconWords > 2; }, 10s))
        << "the window carries no icon";
    // A dock matches the window to its launcher through a class equal to the entry's
    // StartupWMClass.
    EXPECT_EQ(identity.windowClass, desktopEntryValue(desktopEntry(), "StartupWMClass"));
    EXPECT_EQ(desktopEntryValue(desktopEntry(), "Icon"), build::appId);
}

}  // namespace
}  // namespace tavrin
