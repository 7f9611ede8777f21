#include "core/MainQueue.hpp"

#include <glibmm/main.h>

namespace tavrin {

sigc::connection MainQueue::after(std::chrono::milliseconds delay, Task task) {
    auto count = delay.count() < 0 ? 0 : static_cast<unsigned int>(delay.count());
    return Glib::signal_timeout().connect(
        [task = std::move(task)]() {
            task();
            return false;
        },
        count);
}

// At the default priority, like the timers, rather than the idle priority: a main-thread task
// must not wait behind redraws and layout while a page is busy.
sigc::connection MainQueue::async(Task task) {
    return Glib::signal_idle().connect(
        [task = std::move(task)]() {
            task();
            return false;
        },
        Glib::PRIORITY_DEFAULT);
}

ScheduledTask::ScheduledTask(ScheduledTask&& other) noexcept : connection_(other.connection_) {
    other.connection_ = {};
}

ScheduledTask& ScheduledTask::operator=(ScheduledTask&& other) noexcept {
    if (this != &other) {
        cancel();
        connection_ = other.connection_;
        other.connection_ = {};
    }
    return *this;
}

void ScheduledTask::schedule(std::chrono::milliseconds delay, MainQueue::Task task) {
    cancel();
    connection_ = MainQueue::after(delay, std::move(task));
}

void ScheduledTask::cancel() { connection_.disconnect(); }

}  // namespace tavrin
