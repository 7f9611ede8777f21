#include "export/views/ExportOverlayView.hpp"

#include "settings/ActionNames.hpp"
#include "ui/AccessibleLabel.hpp"

namespace tavrin {

ExportOverlayView::ExportOverlayView() : Gtk::Box(Gtk::Orientation::VERTICAL, 0) {
    set_name("export-overlay");
    // Just below the progress card the page draws in its middle (the margin moves the button's
    // middle half of it down); the rest of the page stays covered by the page's own backdrop.
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    set_margin_top(300);
    cancel_.set_label("Cancel");
    cancel_.set_tooltip_text("Cancel the export");
    setAccessibleLabel(cancel_, "Cancel export");
    cancel_.add_css_class("osd");
    cancel_.set_action_name(std::string("win.") + ActionNames::cancelExport);
    append(cancel_);
    set_visible(false);
}

void ExportOverlayView::setExporting(bool exporting) {
    if (exporting == exporting_) return;
    exporting_ = exporting;
    set_visible(exporting);
    if (exporting) cancel_.grab_focus();
}

}  // namespace tavrin
