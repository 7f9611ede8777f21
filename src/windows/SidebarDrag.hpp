#pragma once

namespace tavrin {

// The sidebar panel's motion as pure functions of the drag's translation and release velocity
// (points and points per second, positive to the right): where the panel follows the pointer,
// whether a drag ends open or closed, and the spring that moves it.
class SidebarDrag {
public:
    static constexpr double panelWidth = 320.0;
    // A drag past 40 % of the panel changes the state.
    static constexpr double threshold = 0.4 * panelWidth;
    // A flick whose predicted end lies this far beyond the release point changes it too.
    static constexpr double flickDistance = 100.0;
    // The pointer must move this far before the panel follows it.
    static constexpr double minimumDistance = 10.0;
    // Opening and closing: response 0.3 s, damping 0.85; springing back: damping 0.8.
    static constexpr double springResponse = 0.3;
    static constexpr double slideDamping = 0.85;
    static constexpr double springBackDamping = 0.8;

    enum class Outcome { open, close, springBack };

    // The panel's offset while dragged: an open panel follows to the left only; a hidden one
    // between 0 and the panel's width.
    static double followOffset(bool isOpen, double translation);
    // The predicted end of the drag beyond the release point: the release velocity carried over
    // the spring's response time.
    static double flick(double velocity) { return velocity * springResponse; }
    // The state at the end of a drag; all comparisons are strict.
    static Outcome decide(bool isOpen, double dragOffset, double velocity);

    // The position, `elapsed` seconds after a spring started at `from` at rest towards `to`.
    static double springPosition(double from, double to, double damping, double elapsed);
    // Whether the spring has come to rest (within half a point).
    static bool springSettled(double from, double to, double damping, double elapsed);
};

}  // namespace tavrin
