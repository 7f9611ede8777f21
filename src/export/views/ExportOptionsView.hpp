#pragma once

#include <array>
#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/expander.h>
#include <gtkmm/togglebutton.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "export/ExportOptionsViewModel.hpp"

namespace tavrin {

// The export-options sheet: format and, for PDF, the bubble colours and type sizes. It never
// closes itself; the host closes it in both callbacks.
class ExportOptionsView : public Gtk::Window {
public:
    using ExportAction = std::function<void(ExportFormat, const PDFExportStyle&)>;

    ExportOptionsView(ExportAction onExport, std::function<void()> onCancel);

    ExportOptionsViewModel& viewModel() { return viewModel_; }
    void save();
    void cancel();

private:
    void refresh();
    void storeStyle();

    ExportOptionsViewModel viewModel_;
    ExportAction onExport_;
    std::function<void()> onCancel_;
    Gtk::Box content_{Gtk::Orientation::VERTICAL, 20};
    // A pair of linked toggle buttons: each a named button a screen reader can press.
    Gtk::ToggleButton pdfChoice_{"_PDF", true};
    Gtk::ToggleButton jsonChoice_{"_JSON", true};
    Gtk::Expander advanced_{"Advanced"};
    std::array<Gtk::Entry, 6> styleFields_;
    std::array<Gtk::Label, 6> fieldErrors_;
};

}  // namespace tavrin
