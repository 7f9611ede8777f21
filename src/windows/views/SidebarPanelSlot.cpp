/*
 * Places the sidebar panel, its only child, at offset_ when the slot is allocated, so moving the
 * panel means changing offset_ and queueing an allocation. setOffset jumps to a place and cancels
 * any running spring. animateTo adds a frame-clock tick that samples SidebarDrag's spring from
 * from_ to target_ on each frame and runs the settled callback once the panel rests. Every move
 * emits moved_ with the new offset. release unparents the panel once, whichever of destroy or the
 * destructor comes first.
 */
#include "windows/views/SidebarPanelSlot.hpp"

#include "ui/AccessibleLabel.hpp"

#include <cmath>

#include <gdkmm/frameclock.h>

#include "windows/SidebarDrag.hpp"

namespace tavrin {

SidebarPanelSlot::SidebarPanelSlot(Gtk::Widget& panel) : panel_(panel) {
    markLayoutGroup(*this);
    set_overflow(Gtk::Overflow::HIDDEN);
    panel_.set_parent(*this);
    // GTK checks for children before this object's destructor runs: let go of them on destroy.
    signal_destroy().connect([this]() { release(); });
}

SidebarPanelSlot::~SidebarPanelSlot() { release(); }

void SidebarPanelSlot::release() {
    // Destroy and then the destructor both call this, so released_ makes the second call do
    // nothing.
    if (released_) return;
    released_ = true;
    stopAnimation();
    // The panel is unparented only if this slot is still its parent.
    if (panel_.get_parent() == this) panel_.unparent();
}

Gtk::SizeRequestMode SidebarPanelSlot::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void SidebarPanelSlot::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                     int& minimumBaseline, int& naturalBaseline) const {
    // The slot takes the panel's own size, but reports no baseline (-1).
    panel_.measure(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    minimumBaseline = -1;
    naturalBaseline = -1;
}

void SidebarPanelSlot::size_allocate_vfunc(int width, int height, int) {
    // The fractional offset is rounded to whole pixels, so -140.6 puts the panel's left edge at
    // -141, partly outside the slot, where the hidden overflow clips it.
    Gtk::Allocation allocation(static_cast<int>(std::lround(offset_)), 0, width, height);
    panel_.size_allocate(allocation, -1);
}

void SidebarPanelSlot::setOffset(double offset) {
    stopAnimation();
    offset_ = offset;
    target_ = offset;
    queue_allocate();
    moved_.emit(offset_);
}

void SidebarPanelSlot::animateTo(double offset, double damping, std::function<void()> settled) {
    stopAnimation();
    target_ = offset;
    from_ = offset_;
    damping_ = damping;
    settled_ = std::move(settled);
    startTime_ = -1;
    // While unmapped, the frame clock does not tick, so the panel jumps straight to the target; a
    // move under half a pixel also jumps, and settled then runs at once, inside this call.
    if (!get_mapped() || std::abs(from_ - target_) < 0.5) {
        offset_ = target_;
        queue_allocate();
        moved_.emit(offset_);
        // settled_ is moved into a local before the call, so a callback that starts a new
        // animation keeps the settled_ it sets.
        if (auto done = std::move(settled_)) done();
        return;
    }
    tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
        const auto now = clock->get_frame_time();
        // The first frame's time becomes the start, so elapsed counts from the first tick and not
        // from the animateTo call; frame times are in microseconds, and dividing by 1e6 gives
        // seconds.
        if (startTime_ < 0) startTime_ = now;
        const double elapsed = static_cast<double>(now - startTime_) / 1e6;
        const bool done = SidebarDrag::springSettled(from_, target_, damping_, elapsed);
        offset_ = done ? target_ : SidebarDrag::springPosition(from_, target_, damping_, elapsed);
        queue_allocate();
        moved_.emit(offset_);
        if (!done) return true;
        // tick_ is cleared before the callback runs, and returning false removes the tick, so a
        // later stopAnimation does not remove a callback that has already ended.
        tick_ = 0;
        if (auto finished = std::move(settled_)) finished();
        return false;
    });
}

void SidebarPanelSlot::stopAnimation() {
    if (tick_) remove_tick_callback(tick_);
    tick_ = 0;
    // An animation that is cut short never runs its settled callback.
    settled_ = nullptr;
}

}  // namespace tavrin
