/*
 * Shows a sheet with one folder-name field that has the focus when the sheet is shown. Create
 * stays insensitive while the trimmed text is empty. Create, or Enter in the field, hands the
 * trimmed name to onSave and then dismisses the sheet.
 */
#include "library/views/NewFolderView.hpp"

#include "core/TextTrim.hpp"

namespace tavrin {

NewFolderView::NewFolderView(std::function<void(const std::string& name)> onSave)
    : SheetWindow("New Folder", "folder.badge.plus", 380, 200), onSave_(std::move(onSave)) {
    body().set_margin(16);
    body().set_valign(Gtk::Align::CENTER);
    field_.set_placeholder_text("Folder name");
    body().append(field_);
    create_ = &addFooter("Create");
    create_->signal_clicked().connect([this]() { create(); });
    const auto refresh = [this]() { create_->set_sensitive(!trimmed(field_.get_text()).empty()); };
    field_.signal_changed().connect(refresh);
    field_.signal_activate().connect([this]() { create(); });
    // Runs once at the start so that Create begins insensitive for the empty field.
    refresh();
    signal_show().connect([this]() { field_.grab_focus(); });
}

void NewFolderView::create() {
    const auto name = trimmed(field_.get_text());
    // Enter in the field reaches here whatever the button's state. A blank or all-space name
    // therefore does nothing and leaves the sheet open.
    if (name.empty()) return;
    if (onSave_) onSave_(name);
    dismiss();
}

}  // namespace tavrin
