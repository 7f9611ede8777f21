#pragma once

#include <functional>

namespace tavrin {

// Hands work from any thread (a worker with its result) to the GLib main loop, where it runs
// once, after the events already waiting. Cannot be cancelled: the task checks itself whether
// what it serves still exists.
class MainThreadHandoff {
public:
    static void post(std::function<void()> task);
};

}  // namespace tavrin
