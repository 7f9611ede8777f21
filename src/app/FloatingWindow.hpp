#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <gtkmm/window.h>

namespace tavrin {

class UserDefaults;

// The presentation in floating-window mode: a normal window, 500 by 700 at first and never
// smaller than 450 by 600, whose frame is remembered in the user defaults under
// "TavrinFloatingWindow" ("x y width height"). Pinned, it is kept above other windows.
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
    // Remembers its frame now (where it is, where the display tells, and its size).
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

    UserDefaults* defaults_;
    bool keptAbove_ = false;
    std::optional<Frame> lastFrame_;
    // Shared with the holds, which may outlive the window.
    std::shared_ptr<int> outsideQuestions_ = std::make_shared<int>(0);
};

}  // namespace tavrin
