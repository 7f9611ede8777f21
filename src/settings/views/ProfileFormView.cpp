/*
 * Builds the profile sheet shared by creation and editing and keeps it in step with a
 * ProfileFormViewModel. The name field and icon cells write into the model, and the model's change
 * signal calls refresh, which sets the confirm button's sensitivity, the error text and the
 * selected icon. Cancel, Escape, the close button and a successful confirm all end in dismiss,
 * which calls onDismiss at most once. The destructor disconnects from the model's signal.
 */
#include "settings/views/ProfileFormView.hpp"

#include <gtkmm/eventcontrollerkey.h>

#include "ui/SymbolIcons.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/StyleSheet.hpp"
#include "ui/WindowCloseKeys.hpp"

namespace tavrin {

namespace {

// An icon cell: 36 by 36, rounded, tinted with a 2-point accent outline while selected.
constexpr const char* formStyles = R"css(
button.tavrin-profile-icon {
  min-width: 36px;
  min-height: 36px;
  padding: 0;
  border-radius: 8px;
  border: 2px solid transparent;
  background: transparent;
}
button.tavrin-profile-icon.selected {
  border-color: @theme_selected_bg_color;
  background-color: alpha(@theme_selected_bg_color, 0.2);
}
)css";

}  // namespace

ProfileFormView::ProfileFormView(Gtk::Window* parent, std::unique_ptr<ProfileFormViewModel> viewModel,
                                 std::function<void()> onDismiss)
    : viewModel_(std::move(viewModel)), onDismiss_(std::move(onDismiss)) {
    installStyleSheet(formStyles);
    markDialog(*this);
    if (parent) set_transient_for(*parent);
    set_modal(true);
    set_resizable(false);
    set_title(viewModel_->title());
    set_default_size(sheetWidth, -1);

    content_.set_margin(20);
    content_.set_size_request(sheetWidth, -1);

    // The window's title bar names the sheet; the content does not say it again.

    nameField_.set_placeholder_text("Profile name");
    setAccessibleLabel(nameField_, "Profile name");
    nameField_.set_text(viewModel_->name());
    // Return in the field activates the default widget, confirmButton_, set below. That button
    // only acts while refresh leaves it sensitive.
    nameField_.set_activates_default(true);
    signal_show().connect([this]() { nameField_.grab_focus(); });
    // Each edit goes to the model, whose change signal then redraws the sheet.
    nameField_.signal_changed().connect([this]() { viewModel_->setName(nameField_.get_text()); });
    content_.append(nameField_);

    auto* iconSection = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    auto* iconLabel = Gtk::make_managed<Gtk::Label>("Icon");
    iconLabel->set_halign(Gtk::Align::START);
    iconLabel->add_css_class("dim-label");
    iconSection->append(*iconLabel);
    icons_.set_column_spacing(8);
    icons_.set_row_spacing(8);
    icons_.set_halign(Gtk::Align::CENTER);
    int index = 0;
    for (auto symbol : ProfileFormViewModel::iconOptions) {
        auto* cell = Gtk::make_managed<Gtk::Button>();
        cell->set_child(*SymbolIcons::image(symbol, 20));
        cell->add_css_class("tavrin-profile-icon");
        cell->set_has_frame(false);
        const auto title = ProfileFormViewModel::iconTitle(symbol);
        cell->set_tooltip_text(title);
        setAccessibleLabel(*cell, title);
        markChoice(*cell, false);  // refresh says which icon is chosen
        const std::string name(symbol);
        cell->signal_clicked().connect([this, name]() { viewModel_->selectIcon(name); });
        // Cells fill rows of iconColumns. With 5 columns, index 7 goes to column 2 of row 1.
        icons_.attach(*cell, index % iconColumns, index / iconColumns);
        // cells_ pairs each symbol with its button for iconCell and refresh.
        cells_.emplace_back(name, cell);
        ++index;
    }
    iconSection->append(icons_);
    content_.append(*iconSection);

    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    confirmButton_.set_label(viewModel_->confirmLabel());
    confirmButton_.add_css_class("suggested-action");
    cancelButton_.signal_clicked().connect([this]() { cancel(); });
    confirmButton_.signal_clicked().connect([this]() { confirm(); });
    buttons_.append(cancelButton_);
    buttons_.append(*space);
    buttons_.append(confirmButton_);
    error_.set_wrap(true);
    error_.set_xalign(0);
    error_.set_max_width_chars(40);
    error_.add_css_class("error");
    error_.set_visible(false);
    content_.append(error_);
    content_.append(buttons_);
    set_child(content_);
    set_default_widget(confirmButton_);

    WindowCloseKeys::onEscape(*this, [this]() { cancel(); });
    // Returning true stops GTK's own close. dismiss hands the release to the presenter instead.
    signal_close_request().connect(
        [this]() {
            dismiss();
            return true;
        },
        false);

    // The connection is kept so the destructor can cut it, and the lambda, which uses this, cannot
    // run once destruction begins.
    changed_ = viewModel_->signalChanged().connect([this]() { refresh(); });
    refresh();
}

ProfileFormView::~ProfileFormView() { changed_.disconnect(); }

// A linear search over the cells; an unknown symbol gives nullptr.
Gtk::Button* ProfileFormView::iconCell(const std::string& symbol) const {
    for (const auto& [name, cell] : cells_) {
        if (name == symbol) return cell;
    }
    return nullptr;
}

void ProfileFormView::refresh() {
    confirmButton_.set_sensitive(viewModel_->canConfirm());
    error_.set_text(viewModel_->errorText());
    // An empty error text hides the label, so it takes no room.
    error_.set_visible(!viewModel_->errorText().empty());
    for (const auto& [name, cell] : cells_) {
        if (name == viewModel_->selectedIcon()) {
            cell->add_css_class("selected");
        } else {
            cell->remove_css_class("selected");
        }
        // The accessible checked state follows the same test as the "selected" class.
        setAccessibleChecked(*cell, name == viewModel_->selectedIcon());
    }
}

void ProfileFormView::cancel() { dismiss(); }

void ProfileFormView::confirm() {
    // When the model refuses the confirm, the sheet stays open so the error label can say why.
    if (!viewModel_->confirm()) return;
    dismiss();
}

void ProfileFormView::dismiss() {
    // Cancel followed by a close request would otherwise call onDismiss twice.
    if (dismissed_) return;
    dismissed_ = true;
    // Its presenter lets it go while it is still on screen.
    if (onDismiss_) onDismiss_();
}

}  // namespace tavrin
