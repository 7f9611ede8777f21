/*
 * Builds the modal export-options sheet and keeps it in step with its ExportOptionsViewModel. The
 * widgets write into the model: the format toggles set the selected format, each style entry
 * rewrites the whole PDF style, and the expander records whether it is open. The model's change
 * signal calls refresh, which shows the Advanced section only for PDF, sets each field's error
 * label from the model and mirrors the expanded state. Save hands the format and the model's
 * export style to onExport_, and Cancel calls onCancel_.
 */
#include "export/views/ExportOptionsView.hpp"

#include "ui/AccessibleLabel.hpp"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>

namespace tavrin {

namespace {
// Labels in the field order of styleMembers; they also serve as the entries' accessible names.
constexpr std::array<const char*, 6> styleLabels = {"User Bubble Color", "User Text Color", "Bot Bubble Color",
                                                    "Bot Text Color",    "User Font Size",  "Bot Font Size"};

// Same order as the fields of PDFExportStyle and the validator's index: four colours, then two
// sizes.
std::array<std::string*, 6> styleMembers(PDFExportStyle& style) {
    return {&style.userBubbleColorHex,    &style.userBubbleTextColorHex, &style.botBubbleColorHex,
            &style.botBubbleTextColorHex, &style.userFontSize,           &style.botFontSize};
}
}  // namespace

ExportOptionsView::ExportOptionsView(ExportAction onExport, std::function<void()> onCancel)
    : onExport_(std::move(onExport)), onCancel_(std::move(onCancel)) {
    markDialog(*this);
    set_title("Export Conversation");
    set_modal(true);
    set_resizable(false);
    set_default_size(450, -1);

    content_.set_margin(16);
    content_.set_size_request(450 - 32, -1);
    set_child(content_);

    // The window's title bar names the sheet; the content does not say it again.
    auto* formatRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    formatRow->append(*Gtk::make_managed<Gtk::Label>("Format"));
    // Joining one group makes the two toggles exclusive, so activating one deactivates the other.
    jsonChoice_.set_group(pdfChoice_);
    setAccessibleLabel(pdfChoice_, "PDF");
    setAccessibleLabel(jsonChoice_, "JSON");
    exposeChoice(pdfChoice_);
    exposeChoice(jsonChoice_);
    pdfChoice_.set_tooltip_text("Export as PDF (Alt+P)");
    jsonChoice_.set_tooltip_text("Export as JSON (Alt+J)");
    auto* choices = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    choices->add_css_class("linked");
    choices->append(pdfChoice_);
    choices->append(jsonChoice_);
    formatRow->append(*choices);
    content_.append(*formatRow);
    // Each toggle also fires when it is deactivated; only the one becoming active writes the
    // format.
    pdfChoice_.signal_toggled().connect([this]() {
        if (pdfChoice_.get_active()) viewModel_.setSelectedFormat(ExportFormat::pdf);
    });
    jsonChoice_.signal_toggled().connect([this]() {
        if (jsonChoice_.get_active()) viewModel_.setSelectedFormat(ExportFormat::json);
    });

    auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    rows->set_margin_top(8);
    rows->set_margin_bottom(8);
    auto defaults = ExportOptionsViewModel::defaultStyle();
    auto defaultValues = styleMembers(defaults);
    auto current = viewModel_.pdfStyle();
    auto currentValues = styleMembers(current);
    // Each entry shows the model's current value, with the default as placeholder text, so an
    // empty field shows the default it stands for.
    for (std::size_t i = 0; i < styleFields_.size(); ++i) {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        auto* label = Gtk::make_managed<Gtk::Label>(styleLabels[i]);
        label->set_hexpand(true);
        label->set_halign(Gtk::Align::START);
        row->append(*label);
        styleFields_[i].set_placeholder_text(*defaultValues[i]);
        setAccessibleLabel(styleFields_[i], styleLabels[i]);
        // The text is set before the changed handler is connected, so filling the field does not
        // write back into the model.
        styleFields_[i].set_text(*currentValues[i]);
        styleFields_[i].set_size_request(100, -1);
        // Any edit stores all six fields at once through storeStyle.
        styleFields_[i].signal_changed().connect([this]() { storeStyle(); });
        row->append(styleFields_[i]);
        rows->append(*row);
        fieldErrors_[i].set_halign(Gtk::Align::END);
        fieldErrors_[i].set_wrap(true);
        fieldErrors_[i].add_css_class("error");
        fieldErrors_[i].set_visible(false);
        rows->append(fieldErrors_[i]);
    }
    advanced_.set_child(*rows);
    setAccessibleLabel(advanced_, "Advanced");
    advanced_.property_expanded().signal_changed().connect(
        [this]() { viewModel_.setAdvancedOptionsExpanded(advanced_.get_expanded()); });
    content_.append(advanced_);

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    auto* cancelButton = Gtk::make_managed<Gtk::Button>("Cancel");
    auto* saveButton = Gtk::make_managed<Gtk::Button>("Save");
    saveButton->add_css_class("suggested-action");
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    buttons->append(*cancelButton);
    buttons->append(*spacer);
    buttons->append(*saveButton);
    content_.append(*buttons);
    cancelButton->signal_clicked().connect([this]() { cancel(); });
    saveButton->signal_clicked().connect([this]() { save(); });
    set_default_widget(*saveButton);

    // Return exports with the current choices and Escape cancels, wherever the keyboard is in
    // the sheet: before the focused control, since a format button or a field would take Return
    // for itself. Return on Cancel cancels, and on the Advanced expander opens or folds it.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this, cancelButton](guint keyval, guint, Gdk::ModifierType) {
            if (keyval == GDK_KEY_Escape) {
                cancel();
                return true;
            }
            // Main Return, keypad Enter and ISO Enter are all treated the same.
            if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter) {
                if (advanced_.has_focus()) {
                    advanced_.set_expanded(!advanced_.get_expanded());
                    return true;
                }
                if (cancelButton->has_focus()) {
                    cancel();
                } else {
                    save();
                }
                return true;
            }
            return false;
        },
        false);
    add_controller(keys);

    // The toggled handlers are already connected, so the active toggle writes back the format the
    // model already holds. refresh is connected before the first call, so every later model change
    // updates the sheet.
    pdfChoice_.set_active(viewModel_.selectedFormat() == ExportFormat::pdf);
    jsonChoice_.set_active(viewModel_.selectedFormat() == ExportFormat::json);
    viewModel_.signalChanged().connect([this]() { refresh(); });
    refresh();
}

void ExportOptionsView::storeStyle() {
    // All six entries are read on each edit, so the model holds exactly what the fields show,
    // including empty or invalid text; any errors come back through refresh.
    PDFExportStyle style = viewModel_.pdfStyle();
    auto members = styleMembers(style);
    for (std::size_t i = 0; i < styleFields_.size(); ++i) *members[i] = styleFields_[i].get_text();
    viewModel_.setPdfStyle(style);
}

void ExportOptionsView::refresh() {
    advanced_.set_visible(viewModel_.selectedFormat() == ExportFormat::pdf);
    for (std::size_t i = 0; i < fieldErrors_.size(); ++i) {
        auto error = viewModel_.fieldError(i);
        fieldErrors_[i].set_text(error ? *error : "");
        fieldErrors_[i].set_visible(error.has_value());
    }
    // The expander is set only when it differs from the model, so a refresh leaves it alone when
    // it already matches.
    if (advanced_.get_expanded() != viewModel_.isAdvancedOptionsExpanded()) {
        advanced_.set_expanded(viewModel_.isAdvancedOptionsExpanded());
    }
}

void ExportOptionsView::save() {
    // The style handed over is the model's exportStyle, not the raw field texts.
    if (onExport_) onExport_(viewModel_.selectedFormat(), viewModel_.exportStyle());
}

void ExportOptionsView::cancel() {
    if (onCancel_) onCancel_();
}

}  // namespace tavrin
