#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::testing {

// A headless Wayland compositor of the test's own (weston, or sway on wlroots), in a runtime
// folder of its own, for as long as the object lives. A program reaches it with
// GDK_BACKEND=wayland, WAYLAND_DISPLAY=display(), XDG_RUNTIME_DIR=runtimeFolder() and no DISPLAY
// (the socket by its name in the runtime folder: WebKit's sandbox finds it only that way). When the compositor is not
// installed or does not start, running() is false and why() says so: the test skips.
class WaylandCompositor {
public:
    enum class Kind { weston, sway };
    // How soon the compositor puts what it maps on screen. Slow (sway only): every change waits
    // out sway's own transaction timeout, 1.5 s, as on a busy machine, so a window is in its tree
    // that long before it is drawn and its surface told it entered the output.
    enum class Pace { prompt, slow };

    explicit WaylandCompositor(Kind kind, Pace pace = Pace::prompt);
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    Kind kind() const { return kind_; }
    bool running() const { return running_; }
    const std::string& why() const { return why_; }
    // The compositor's socket, by its name in the runtime folder.
    std::string display() const { return socket_.filename().string(); }
    std::string runtimeFolder() const { return runtime_.string(); }
    // The titles of the top-level windows the compositor has on screen now, as it tells (weston's
    // scene graph, sway's tree): not what the program believes it shows.
    std::vector<std::string> shownWindows() const;
    // Whether a top-level window titled `title` is among them.
    bool shows(const std::string& title) const;
    // Sway only: the size (width, height) the shown top-level window titled `title` gave itself
    // as it came on screen, before sway tiled it (its natural geometry in sway's tree).
    std::optional<std::pair<int, int>> ownSizeOf(const std::string& title) const;
    // Sway only: the size of the tile sway gives such a window (its rectangle in sway's tree).
    std::optional<std::pair<int, int>> tileOf(const std::string& title) const;

    // Puts a keyboard on the compositor's seat for as long as it runs, as every user's seat has
    // (one virtual keyboard of wtype's, kept open: each new one would come and go). False, with
    // why(), when wtype is not installed or its keyboard did not come.
    bool addKeyboard();

private:
    bool startWeston();
    bool startSway();
    std::optional<std::pair<int, int>> swayWindowSize(const std::string& title, const char* rectangle) const;

    Kind kind_;
    Pace pace_;
    std::filesystem::path runtime_;
    std::filesystem::path socket_;
    std::filesystem::path ipc_;
    GSubprocess* process_ = nullptr;
    GSubprocess* keyboard_ = nullptr;
    bool running_ = false;
    std::string why_;
};

}  // namespace tavrin::testing
