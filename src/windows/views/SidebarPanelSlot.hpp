#pragma once

#include <functional>

#include <gtkmm/widget.h>

namespace tavrin {

// Holds the sidebar panel at a horizontal offset from the leading edge (0: fully in, minus its
// width: fully out) and moves it there with a spring on the frame clock. Nothing outside the
// panel's own width is drawn.
class SidebarPanelSlot : public Gtk::Widget {
public:
    explicit SidebarPanelSlot(Gtk::Widget& panel);
    ~SidebarPanelSlot() override;

    double offset() const { return offset_; }
    double target() const { return target_; }
    // Puts the panel at `offset` at once (a drag following the pointer).
    void setOffset(double offset);
    // Springs the panel to `offset`; `settled` runs when it comes to rest there.
    void animateTo(double offset, double damping, std::function<void()> settled = {});
    // Fires whenever the panel moves, with its offset.
    sigc::signal<void(double)>& signalMoved() { return moved_; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void stopAnimation();
    void release();

    Gtk::Widget& panel_;
    double offset_ = 0;
    double target_ = 0;
    double from_ = 0;
    double damping_ = 1;
    gint64 startTime_ = -1;
    guint tick_ = 0;
    bool released_ = false;
    std::function<void()> settled_;
    sigc::signal<void(double)> moved_;
};

}  // namespace tavrin
