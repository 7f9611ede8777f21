/*
 * Implements the divider strip: a drag gesture turns pointer motion into per-event horizontal
 * increments measured in the row's coordinates, and the drawing shows whether a drag is under way.
 * dragUpdated sets isDragging_ on the first usable event and dragEnded clears it; each queues a
 * redraw so the strip's opacity follows.
 */
#include "windows/views/ResizableDivider.hpp"

#include "ui/AccessibleLabel.hpp"

#include <gtkmm/snapshot.h>

#include "core/AppConstants.hpp"

namespace tavrin {

ResizableDivider::ResizableDivider(Gtk::Widget& coordinateSpace, std::function<void(double delta)> onDrag,
                                   std::function<void()> onDragEnded)
    : coordinateSpace_(coordinateSpace), onDrag_(std::move(onDrag)), onDragEnded_(std::move(onDragEnded)) {
    setAccessibleLabel(*this, "Resize panels");
    set_name("panel-divider");
    set_cursor("col-resize");
    drag_ = Gtk::GestureDrag::create();
    drag_->signal_drag_update().connect(sigc::mem_fun(*this, &ResizableDivider::dragUpdated));
    drag_->signal_drag_end().connect([this](double, double) { dragEnded(); });
    add_controller(drag_);
}

void ResizableDivider::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                     int& minimumBaseline, int& naturalBaseline) const {
    // Only the width is demanded (panelDividerWidth); vertically it asks for nothing and takes the
    // height the row gives it.
    minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? panelDividerWidth : 0;
    minimumBaseline = naturalBaseline = -1;
}

void ResizableDivider::dragUpdated(double offsetX, double offsetY) {
    double startX = 0, startY = 0;
    // Without a start point the gesture has no active sequence, so the event is skipped.
    if (!drag_->get_start_point(startX, startY)) return;
    // The pointer in the row's coordinates: the strip itself moves with the drag.
    double rowX = 0, rowY = 0;
    if (!translate_coordinates(coordinateSpace_, startX + offsetX, startY + offsetY, rowX, rowY)) return;
    if (!isDragging_) {
        isDragging_ = true;
        // The first event records the start, so its delta is 0.
        startLocation_ = rowX;
        queue_draw();
    }
    // For example, a previous rowX of 300 and a new one of 304 report 4, and 304 becomes the start
    // for the next event.
    double delta = rowX - startLocation_;
    startLocation_ = rowX;
    if (onDrag_) onDrag_(delta);
}

void ResizableDivider::dragEnded() {
    isDragging_ = false;
    queue_draw();
    if (onDragEnded_) onDragEnded_();
}

void ResizableDivider::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    const int width = get_width();
    const int height = get_height();
    // The strip is more opaque while dragging (alpha 0.5 against 0.2).
    Gdk::RGBA strip(0.56, 0.56, 0.58, isDragging_ ? 0.5 : 0.2);
    snapshot->append_color(strip, Gdk::Rectangle(0, 0, width, height));
    Gdk::RGBA line(0.56, 0.56, 0.58, 1.0);
    // A one-pixel line at the centre: with a width of 8 it is drawn at x = 4.
    snapshot->append_color(line, Gdk::Rectangle(width / 2, 0, 1, height));
}

}  // namespace tavrin
