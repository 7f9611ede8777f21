#pragma once

#include <gio/gio.h>

namespace tavrin::testing {

// A real window manager (metacity) on the test display for as long as the object lives, so
// that focus, stacking, frames and placement behave as on a desktop. Without metacity
// installed, `running()` is false and the test decides whether to skip.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return running_; }

private:
    GSubprocess* process_ = nullptr;
    bool running_ = false;
};

}  // namespace tavrin::testing
