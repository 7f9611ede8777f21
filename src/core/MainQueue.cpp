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

namespace {

// An idle source made and given its priority here: glibmm's signal_idle() leaves a source asked
// for at the default priority at the idle one (it sets only priorities other than the default),
// and a task there waits behind every redraw for as long as a page animates.
sigc::connection idleAt(int priority, MainQueue::Task task) {
    auto source = Glib::IdleSource::create();
    source->set_priority(priority);
    auto connection = source->connect([task = std::move(task)]() {
        task();
        return false;
    });
    source->attach();
    return connection;
}

}  // namespace

sigc::connection MainQueue::async(Task task) { return idleAt(Glib::PRIORITY_DEFAULT, std::move(task)); }

sigc::connection MainQueue::afterLayout(Task task) { return idleAt(Glib::PRIORITY_DEFAULT_IDLE, std::move(task)); }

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
