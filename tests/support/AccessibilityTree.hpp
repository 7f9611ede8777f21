#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrin::testing {

// The running program as a screen reader sees it, through AT-SPI on the session bus: the names
// shown in one of its windows, and its controls found by role and accessible name and pressed
// through their own actions. Roles are AT-SPI role names: "push button", "check box" (GTK's
// switches and check buttons), "frame" (a window; its action closes it).
class AccessibilityTree {
public:
    // Every name shown in the window; empty when there is no such window.
    static std::vector<std::string> texts(const std::string& window);
    static bool contains(const std::string& window, const std::string& text);
    // Runs the control's first action; false when there is no such control.
    static bool press(const std::string& window, const std::string& role, const std::string& name);
    // Whether the check box or switch is on; none when there is no such control.
    static std::optional<bool> isChecked(const std::string& window, const std::string& role, const std::string& name);
};

}  // namespace tavrin::testing
