#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::testing {

// The command line of accessibility.py with `arguments`.
std::vector<std::string> accessibilityScript(const std::vector<std::string>& arguments);

// The running program as a screen reader sees it, through AT-SPI on the session bus: the names
// shown in its windows, and its controls found by accessible name (and role) and pressed through
// their own actions. `window` is a regular expression matching a window's whole name (".*": every
// window). Roles are AT-SPI role names: "push button", "check box" (GTK's switches and check
// buttons), "frame" (a window; its action closes it). Each call reads the tree once: callers wait
// with runMainLoopUntil, since the tree changes while it is read.
class AccessibilityTree {
public:
    // Every name shown in the windows; empty when there is no such window.
    static std::vector<std::string> texts(const std::string& window);
    static bool contains(const std::string& window, const std::string& text);
    // Whether some name shown in the windows holds `part`.
    static bool containsPart(const std::string& window, const std::string& part);
    // Presses the control of that role and name; false when there is no such control.
    static bool press(const std::string& window, const std::string& role, const std::string& name);
    // Presses the control of that name that has a press action, whatever its role.
    static bool click(const std::string& window, const std::string& name);
    static bool exists(const std::string& window, const std::string& name);
    // Whether there is a control of that name and role ("push button").
    static bool exists(const std::string& window, const std::string& name, const std::string& role);
    // Whether the pressable control of that name takes presses (GTK's sensitive state); none when
    // there is no such control.
    static std::optional<bool> isEnabled(const std::string& window, const std::string& name);
    // Whether the check box or switch is on; none when there is no such control.
    static std::optional<bool> isChecked(const std::string& window, const std::string& role, const std::string& name);
    // Puts `text` in the window's focused text field, or its first one.
    static bool type(const std::string& window, const std::string& text);
    // Puts `text` in the window's text field of that accessible name.
    static bool fill(const std::string& window, const std::string& field, const std::string& text);
    // The text in the window's text field of that accessible name; none when there is no such field.
    static std::optional<std::string> fieldText(const std::string& window, const std::string& field);
    // Presses the control whose name starts with `prefix` in the row (the nearest box) that
    // shows the label `text`.
    static bool pressInRow(const std::string& window, const std::string& text, const std::string& prefix);
    // The middle of the shown label `text`, in its window's coordinates; none when it isn't shown.
    static std::optional<std::pair<int, int>> centerOf(const std::string& window, const std::string& text);
    // What a screen reader would meet unnamed or misread in the shown windows: each shown
    // control a user can press, read or reach with Tab without a name, each name that is a
    // toolkit class ("gtkmm__...", "GtkListView") or holds a choice mark ("No Folder ✓"), and
    // each checked state on a role screen readers don't say it of (a push button); with
    // `distinctNames`, also each name two controls share (in a pane where each does a thing of
    // its own, unlike a list that shows one conversation in two places). None when there is no
    // such window.
    static std::optional<std::vector<std::string>> nameProblems(const std::string& window,
                                                                bool distinctNames = false);
    // Those of the named controls that say they are the chosen one of their group (checked or
    // selected); none when there is no such window.
    static std::optional<std::vector<std::string>> chosen(const std::string& window,
                                                          const std::vector<std::string>& names);
    // The role and name ("push button", "Settings") of the control in the windows that has
    // the keyboard focus; none when no control has it (the page's own elements are not in the
    // tree: a focused page shows as its web view).
    static std::optional<std::pair<std::string, std::string>> focused(const std::string& window);
    // The control that holds the focus of the window, whether or not AT-SPI reports the window
    // active (GTK 4.8 does not always for a window that took the keyboard as it opened): the
    // caller reads which window has the keyboard from the X server.
    static std::optional<std::pair<std::string, std::string>> focusHeldIn(const std::string& window);
    // Asks the program's accessibility root for the child at its child count and past it, as a
    // client that read the count a moment earlier does; true when the program answered.
    static bool askPastWindows();
    // The same question, waiting at most `timeout` for each answer: "answered", "unanswered" (GTK
    // 4.8 leaves it open while the program has no window), "ended" (the program went while it
    // answered) or "absent" (the program is not on the accessibility bus).
    static std::string askPastWindows(std::chrono::milliseconds timeout);
    // The controls the keyboard stops at in the shown window of that name, as "ROLE NAME", in
    // the order they are on screen (within each box top to bottom, then left to right); a page
    // is one stop, its web view. Empty when there is no such window.
    static std::vector<std::string> tabOrder(const std::string& window);
    // The windows' trees, for a failing test's output.
    static std::string dump(const std::string& window);
};

}  // namespace tavrin::testing
