#pragma once

#include <functional>

#include <gtkmm/gesturedrag.h>
#include <gtkmm/widget.h>

namespace tavrin {

// The draggable strip between two panels. Reports each horizontal movement of a drag as an
// increment in pixels, measured in `coordinateSpace` (the row it sits in), so that the strip
// moving under the pointer does not feed back into the deltas. The first event of a drag
// reports 0.
class ResizableDivider : public Gtk::Widget {
public:
    ResizableDivider(Gtk::Widget& coordinateSpace, std::function<void(double delta)> onDrag,
                     std::function<void()> onDragEnded = {});

    bool isDragging() const { return isDragging_; }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void dragUpdated(double offsetX, double offsetY);
    void dragEnded();

    Gtk::Widget& coordinateSpace_;
    std::function<void(double)> onDrag_;
    std::function<void()> onDragEnded_;
    Glib::RefPtr<Gtk::GestureDrag> drag_;
    bool isDragging_ = false;
    double startLocation_ = 0.0;
};

}  // namespace tavrin
