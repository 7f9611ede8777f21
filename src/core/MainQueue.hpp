#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <sigc++/connection.h>

namespace tavrin {

// Work scheduled on the GLib main loop, the program's main thread.
class MainQueue {
public:
    using Task = std::function<void()>;

    // Runs `task` once after `delay`. The returned connection cancels it when disconnected.
    static sigc::connection after(std::chrono::milliseconds delay, Task task);
    // Runs `task` once on the main loop, after the current event, at the default priority: ahead
    // of GTK's layout and drawing and of the web engine's own work, so a busy page or an
    // animation never holds it back. Tasks run in the order they were started.
    static sigc::connection async(Task task);
    // Runs `task` once the main loop is idle: after GTK has laid out and drawn what is pending.
    // Only for a task that needs GTK's next frame drawn first (a row the next layout builds, a
    // window freed only once GTK has drawn the frame it was hidden in); it waits for as long as
    // anything of a higher priority keeps the loop busy.
    static sigc::connection afterLayout(Task task);
};

// A cancellable pending task that cancels itself when its owner goes away.
class ScheduledTask {
public:
    ScheduledTask() = default;
    ScheduledTask(ScheduledTask&& other) noexcept;
    ScheduledTask& operator=(ScheduledTask&& other) noexcept;
    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;
    ~ScheduledTask() { cancel(); }

    // Replaces any pending task with this one.
    void schedule(std::chrono::milliseconds delay, MainQueue::Task task);
    void cancel();
    bool isPending() const { return connection_.connected(); }

private:
    sigc::connection connection_;
};

// "Only if the owner still exists": an owner holds a LifetimeGuard; callbacks capture a
// weak token and run only while the owner lives.
class LifetimeGuard {
public:
    LifetimeGuard() : token_(std::make_shared<char>(0)) {}
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;

    // Wraps `fn` so it does nothing once this guard has been destroyed.
    template <typename... Args>
    std::function<void(Args...)> wrap(std::function<void(Args...)> fn) const {
        std::weak_ptr<char> weak = token_;
        return [weak, fn = std::move(fn)](Args... args) {
            if (weak.lock()) fn(args...);
        };
    }
    MainQueue::Task wrap(MainQueue::Task fn) const { return wrap<>(std::move(fn)); }

    std::weak_ptr<char> token() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

}  // namespace tavrin
