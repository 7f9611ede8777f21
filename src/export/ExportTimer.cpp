/*
 * Supplies the production timer, which hands each wait to the main queue's delayed dispatch.
 */
#include "export/ExportTimer.hpp"

#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

class MainLoopTimer : public ExportTimer {
public:
    void after(std::chrono::milliseconds delay, std::function<void()> task) override {
        MainQueue::after(delay, std::move(task));
    }
};

}  // namespace

// Each call makes a new timer that holds no state of its own.
std::shared_ptr<ExportTimer> ExportTimer::mainLoop() { return std::make_shared<MainLoopTimer>(); }

}  // namespace tavrin
