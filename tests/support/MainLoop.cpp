/*
 * Drives the default GLib context by hand, one blocking iteration at a time, and checks a
 * condition between iterations; runMainLoopFor reuses this with a clock-based condition.
 */
#include "support/MainLoop.hpp"

#include <glib.h>

namespace tavrin::testing {

bool runMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // A periodic wake-up so the loop never blocks past the deadline.
    guint tick = g_timeout_add(
        5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    // The condition is checked before any iteration, so one that already holds returns at once.
    bool result = done();
    while (!result && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, TRUE);
        result = done();
    }
    g_source_remove(tick);
    return result;
}

void runMainLoopFor(std::chrono::milliseconds duration) {
    auto deadline = std::chrono::steady_clock::now() + duration;
    // The extra second only bounds the wait; the deadline condition normally ends it first.
    runMainLoopUntil([&] { return std::chrono::steady_clock::now() >= deadline; }, duration + std::chrono::seconds(1));
}

}  // namespace tavrin::testing
