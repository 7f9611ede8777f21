/*
 * Drives the X tools (xdotool, xprop, xwininfo) through runCommand and parses their text output.
 * Xlib is used for what the tools cannot give: whether a window overlaps the screen, and the
 * pixels of the root window for a screenshot. Window ids travel between these functions as decimal
 * strings, the form xdotool prints, so xprop's hexadecimal answers are converted into that form.
 * windowGeometry shrinks xwininfo's box by GTK's own extents, and frameGeometry then grows that
 * box by the window manager's frame.
 */
#include "support/XSession.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tavrin::testing {

// The argument array points into the caller's strings, which outlive the call, and ends with a
// null pointer as g_subprocess_newv requires.
std::string runCommand(const std::vector<std::string>& argv) {
    std::vector<const char*> args;
    for (const auto& arg : argv) args.push_back(arg.c_str());
    args.push_back(nullptr);
    GError* error = nullptr;
    // Only stdout is piped; stdin and stderr are the test process's own.
    GSubprocess* process = g_subprocess_newv(args.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
    if (!process) {
        g_clear_error(&error);
        return {};
    }
    char* out = nullptr;
    // communicate_utf8 reads all of the output and waits for the process to end. The exit status
    // is never looked at, so a command that fails still returns whatever it printed.
    g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, nullptr, nullptr);
    std::string result = out ? out : "";
    g_free(out);
    g_object_unref(process);
    return result;
}

namespace {

// Whether some of the window lies on the screen, where a user can see it.
bool onScreen(Display* display, const std::string& id) {
    // xdotool prints decimal ids, and stoul reads them back as a window number.
    const Window window = std::stoul(id);
    XWindowAttributes attributes;
    XWindowAttributes screen;
    int x = 0, y = 0;
    Window child = 0;
    const Window root = DefaultRootWindow(display);
    if (!XGetWindowAttributes(display, window, &attributes) || !XGetWindowAttributes(display, root, &screen) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) {
        return false;
    }
    // The window's origin in root coordinates, plus its size, must overlap the screen rectangle.
    // For example, a window 400 wide at x = -500 ends at -100, so it is not on screen.
    return x < screen.width && y < screen.height && x + attributes.width > 0 && y + attributes.height > 0;
}

// Asking about a window that went meanwhile is no error here: it is just not on the screen.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::vector<std::string> windowsNamed(const std::string& name) {
    std::vector<std::string> ids;
    std::istringstream lines(runCommand({"xdotool", "search", "--onlyvisible", "--name", name}));
    Display* display = XOpenDisplay(nullptr);
    if (!display) return ids;
    // X errors for windows that are gone are ignored. XSync flushes every queued request before
    // the old handler is restored, so errors from those requests still reach ignoreError.
    const auto previous = XSetErrorHandler(ignoreError);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && onScreen(display, line)) ids.push_back(line);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return ids;
}

std::string transientFor(const std::string& window) {
    // "WM_TRANSIENT_FOR(WINDOW): window id # 0x1200007"
    const std::string answer = runCommand({"xprop", "-id", window, "WM_TRANSIENT_FOR"});
    // For the example above, substr starts at "0x1200007". stoul with base 16 accepts the 0x
    // prefix and gives 18874375, which is returned in decimal like xdotool's ids.
    const auto at = answer.find("# 0x");
    if (at == std::string::npos) return {};
    return std::to_string(std::stoul(answer.substr(at + 2), nullptr, 16));
}

std::string focusedWindow() {
    std::string id = runCommand({"xdotool", "getwindowfocus"});
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

namespace {

struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// A window's frame extents property, as xprop prints it: "NAME(CARDINAL) = 0, 0, 37, 0"; zeros
// when the window has none.
Extents extentsOf(const std::string& window, const std::string& property) {
    const std::string answer = runCommand({"xprop", "-id", window, property});
    Extents extents;
    // The four numbers after '=' are read in xprop's order: left, right, top, bottom. A missing
    // property or a shorter answer gives all zeros, so callers adjust nothing.
    if (const auto equals = answer.find('=');
        equals == std::string::npos || std::sscanf(answer.c_str() + equals + 1, " %d, %d, %d, %d", &extents.left,
                                                   &extents.right, &extents.top, &extents.bottom) != 4) {
        return {};
    }
    return extents;
}

}  // namespace

WindowGeometry windowGeometry(const std::string& window) {
    WindowGeometry geometry;
    std::istringstream lines(runCommand({"xwininfo", "-id", window}));
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto key = line.substr(0, colon);
        // atoi reads the number after the colon; for example, "  Absolute upper-left X:  120"
        // gives 120. Width and Height are matched as whole keys with xwininfo's two-space indent.
        const int value = std::atoi(line.c_str() + colon + 1);
        if (key.find("Absolute upper-left X") != std::string::npos) geometry.x = value;
        if (key.find("Absolute upper-left Y") != std::string::npos) geometry.y = value;
        if (key == "  Width") geometry.width = value;
        if (key == "  Height") geometry.height = value;
    }
    // GTK draws its own frame with a shadow around it inside the X window; the content starts
    // inside those extents.
    const auto shadow = extentsOf(window, "_GTK_FRAME_EXTENTS");
    // Example: an X window of 500x400 at (100, 100) with extents left 10, right 10, top 8, bottom
    // 12 gives content at (110, 108) of size 480x380.
    geometry.x += shadow.left;
    geometry.y += shadow.top;
    geometry.width -= shadow.left + shadow.right;
    geometry.height -= shadow.top + shadow.bottom;
    return geometry;
}

WindowGeometry frameGeometry(const std::string& window) {
    auto geometry = windowGeometry(window);
    const auto frame = extentsOf(window, "_NET_FRAME_EXTENTS");
    // The frame extents are added on the outside. Content at (110, 108), 480x380, with frame
    // extents 0, 0, 37, 0 becomes (110, 71), 480x417.
    geometry.x -= frame.left;
    geometry.y -= frame.top;
    geometry.width += frame.left + frame.right;
    geometry.height += frame.top + frame.bottom;
    return geometry;
}

bool saveScreenshot(const std::filesystem::path& file) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    // Reads the whole root window as a ZPixmap image. Each pixel value is then split into red,
    // green and blue using bits 16–23, 8–15 and 0–7.
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    bool saved = false;
    if (image) {
        // The pixbuf has no alpha channel, so each pixel is 3 bytes. Rows are addressed by
        // rowstride, which may be wider than width × 3.
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, attributes.width, attributes.height);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                unsigned long pixel = XGetPixel(image, x, y);
                guchar* out = pixels + y * stride + x * 3;
                out[0] = (pixel >> 16) & 0xff;
                out[1] = (pixel >> 8) & 0xff;
                out[2] = pixel & 0xff;
            }
        }
        // gdk_pixbuf_save returns false when the file cannot be written. The pixbuf and the X
        // image are released either way.
        saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", nullptr, nullptr);
        g_object_unref(pixbuf);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return saved;
}

}  // namespace tavrin::testing
