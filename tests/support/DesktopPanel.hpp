#pragma once

#include <optional>

#include "support/XSession.hpp"

struct _XDisplay;

namespace tavrin::testing {

// A panel across the top of the X screen, as the desktop's own panel is: a dock window that
// reserves a strip `height` pixels tall (_NET_WM_STRUT_PARTIAL), so that the window manager
// leaves it out of the work area. It lives on its own connection to the test's display for as
// long as the object lives. The program under test never makes one.
class DesktopPanel {
public:
    explicit DesktopPanel(int height);
    ~DesktopPanel();
    DesktopPanel(const DesktopPanel&) = delete;
    DesktopPanel& operator=(const DesktopPanel&) = delete;

    bool made() const { return window_ != 0; }

    // The window manager's work area (_NET_WORKAREA of the first desktop), when it tells one.
    static std::optional<WindowGeometry> workArea();

private:
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace tavrin::testing
