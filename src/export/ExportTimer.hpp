#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tavrin {

// The waits of a conversation export, so tests can run them on a clock of their own.
class ExportTimer {
public:
    virtual ~ExportTimer() = default;
    // Runs `task` once after `delay`, on the main thread.
    virtual void after(std::chrono::milliseconds delay, std::function<void()> task) = 0;

    // Waits on the main loop.
    static std::shared_ptr<ExportTimer> mainLoop();
};

}  // namespace tavrin
