#pragma once

#include <chrono>
#include <functional>

namespace tavrin::testing {

// Runs the default GLib main context until `done` holds or `timeout` passes.
// Returns whether `done` held.
bool runMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the default main context for about `duration`.
void runMainLoopFor(std::chrono::milliseconds duration);

}  // namespace tavrin::testing
