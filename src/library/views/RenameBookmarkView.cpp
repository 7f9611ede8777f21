/*
 * Prefills the title field and enables Save only for a non-blank trimmed title. Save, or Enter,
 * passes the trimmed title to onSave. A returned reason appears in a wrapping error label under
 * the field and keeps the sheet open; none closes it.
 */
#include "library/views/RenameBookmarkView.hpp"

#include "core/TextTrim.hpp"

namespace tavrin {

RenameBookmarkView::RenameBookmarkView(const std::string& currentTitle, Save onSave)
    : SheetWindow("Rename Bookmark", "bookmark.fill", 380, 200), onSave_(std::move(onSave)) {
    body().set_margin(16);
    body().set_valign(Gtk::Align::CENTER);
    field_.set_placeholder_text("Bookmark title");
    field_.set_text(currentTitle);
    body().append(field_);
    // The title is ready to be typed over, as in a GNOME rename dialog.
    signal_show().connect([this]() { field_.grab_focus(); });
    error_.add_css_class("error");
    error_.set_wrap(true);
    // Hidden until a save fails.
    error_.set_visible(false);
    body().append(error_);
    save_ = &addFooter("Save");
    save_->signal_clicked().connect([this]() { save(); });
    const auto refresh = [this]() { save_->set_sensitive(!trimmed(field_.get_text()).empty()); };
    field_.signal_changed().connect(refresh);
    field_.signal_activate().connect([this]() { save(); });
    refresh();
}

void RenameBookmarkView::save() {
    const auto title = trimmed(field_.get_text());
    // Enter in the field calls save even when Save is insensitive, so the blank check is repeated
    // here.
    if (title.empty()) return;
    // With no onSave the result is none, so the sheet simply closes. A reason such as "already
    // exists" is shown and returns early.
    if (auto failure = onSave_ ? onSave_(title) : std::nullopt) {
        error_.set_text(*failure);
        error_.set_visible(true);
        return;
    }
    dismiss();
}

}  // namespace tavrin
