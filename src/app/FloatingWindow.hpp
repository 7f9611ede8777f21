#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <gtkmm/window.h>

namespace tavrin {

class UserDefaults;

// The presentation in floating-window mode: a normal window, 500 by 700 at first and never
// smaller than 450 by 600, whose frame is remembered in the user defaults under
// "TavrinFloatingWindow" ("x y width height"); a size the display gave it (maximized, full screen,
// fitted into a tiling layout) is the display's, not remembered. Pinned, it is kept above other
// windows.
class FloatingWindow : public Gtk::Window {
public:
    static constexpr const char* frameDefaultsKey = "TavrinFloatingWindow";

    struct Frame {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Frame&) const = default;
    };

    // `defaults` null means the standard user defaults.
    explicit FloatingWindow(UserDefaults* defaults = nullptr);

    // Shows the window at its remembered place (centred the first time) and focuses it, for a
    // user's action at `userTime` (X server time; now when not known).
    void orderFront(std::optional<std::uint32_t> userTime = std::nullopt);
    // Remembers its frame now (where it is, where the display tells, and its size), unless the
    // display has arranged it (maximized, full screen, tiled): the frame from before stays.
    void saveFrame();
    bool isShown() const { return get_visible(); }

    // Marks the window as asking a question in another program's window (the desktop's save
    // dialog) until the hold is let go.
    std::shared_ptr<void> keepWhileAskingOutside();
    bool isAskingOutside() const { return *outsideQuestions_ > 0; }

    void setKeptAbove(bool above);
    bool isKeptAbove() const { return keptAbove_; }

    // The remembered frame, if any.
    std::optional<Frame> savedFrame() const;
    static std::optional<Frame> parseFrame(const std::string& text);

private:
    UserDefaults& defaults() const;
    void placeOnMap();
    // Maximized, full screen or tiled: its size is the display's, not the user's.
    bool arrangedByTheDisplay() const;
    // Off X11: follows the sizes its surface is laid out at while it comes on screen, until it is
    // on an output and active, and has been laid out again since its first frame.
    void followSizing();
    void laidOut(int width, int height);
    void settleIfArrived();

    UserDefaults* defaults_;
    bool keptAbove_ = false;
    std::optional<Frame> lastFrame_;
    // Shared with the holds, which may outlive the window.
    std::shared_ptr<int> outsideQuestions_ = std::make_shared<int>(0);
    bool activatedOnce_ = false;
    // The size it first drew itself at, whether the display gave it another as it came on
    // screen, and whether it has come (the sizes it gets later are the user's).
    std::optional<std::pair<int, int>> firstSize_;
    bool sizedByTheDisplay_ = false;
    bool laidOutAgain_ = false;
    bool onAnOutput_ = false;
    bool sizingSettled_ = false;
};

}  // namespace tavrin
