#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

namespace tavrin {

// The native part of a page's export overlay: the Cancel button under the page's progress card.
// It starts "win.cancel-export" and is shown only while an export runs; it then holds the
// keyboard, so keys typed meanwhile don't reach the page the export is scrolling.
class ExportOverlayView : public Gtk::Box {
public:
    ExportOverlayView();

    void setExporting(bool exporting);
    bool isExporting() const { return exporting_; }
    Gtk::Button& cancelButton() { return cancel_; }

private:
    Gtk::Button cancel_;
    bool exporting_ = false;
};

}  // namespace tavrin
