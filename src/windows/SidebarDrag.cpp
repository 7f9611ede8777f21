/*
 * Pure arithmetic for the sidebar's motion, with no state. followOffset serves the drag, decide
 * serves its release, and springPosition and springSettled serve the animation that follows.
 */
#include "windows/SidebarDrag.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrin {

double SidebarDrag::followOffset(bool isOpen, double translation) {
    if (isOpen) return std::min(translation, 0.0);
    return std::clamp(translation, 0.0, panelWidth);
}

SidebarDrag::Outcome SidebarDrag::decide(bool isOpen, double dragOffset, double velocity) {
    const double f = flick(velocity);
    // Example: an open panel dragged 100 left with no velocity is not past 128, so it springs
    // back. A release at -400 points per second flicks -120, beyond -100, so it closes.
    if (isOpen) return (-dragOffset > threshold || f < -flickDistance) ? Outcome::close : Outcome::springBack;
    return (dragOffset > threshold || f > flickDistance) ? Outcome::open : Outcome::springBack;
}

double SidebarDrag::springPosition(double from, double to, double damping, double elapsed) {
    // Undamped angular frequency: 2π / 0.3 ≈ 20.9 per second.
    const double omega = 2.0 * std::numbers::pi / springResponse;
    const double start = from - to;
    if (elapsed <= 0) return from;
    const double decay = std::exp(-damping * omega * elapsed);
    // Damping at or above 1 takes the critically damped form, which does not overshoot. Below 1,
    // the panel oscillates around `to` at omegaD while decaying.
    if (damping >= 1.0) return to + start * decay * (1.0 + omega * elapsed);
    const double omegaD = omega * std::sqrt(1.0 - damping * damping);
    return to + start * decay * (std::cos(omegaD * elapsed) + damping * omega / omegaD * std::sin(omegaD * elapsed));
}

bool SidebarDrag::springSettled(double from, double to, double damping, double elapsed) {
    const double omega = 2.0 * std::numbers::pi / springResponse;
    // The envelope bounds the distance left.
    const double envelope = std::abs(from - to) * std::exp(-damping * omega * elapsed) * 2.0;
    // Example: 320 points at damping 0.85 gives 640·e^(−17.8·t), which falls below 0.5 after about
    // 0.40 s.
    return envelope < 0.5;
}

}  // namespace tavrin
