/*
 * Implements the gems list. The view model feeds a LibraryListStates wrapper, which shows loading,
 * error, empty, no-results or the rows, and a RecyclingRowList, which builds widgets only for the
 * rows in view. Each model change runs refresh, which picks the state, copies the filtered gems
 * and the pin count, and reloads the rows. Row buttons pin a gem, edit its shortcut, open the
 * editor through the owner's action or ask to delete it. Their sheets go through present, which
 * keeps one sheet open and clears sheetName_ when it closes.
 */
#include "library/views/GemsListContent.hpp"

#include <exception>

#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include "library/BookmarkListRows.hpp"
#include "library/BookmarksViewModel.hpp"
#include "library/views/ConfirmSheet.hpp"
#include "library/views/EditShortcutView.hpp"
#include "library/views/ShortcutBadge.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/LibraryListStates.hpp"
#include "ui/StyleSheet.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

// The bookmark and gem lists share their row texts.
static_assert(GemsViewModel::pinLimit == BookmarksViewModel::pinLimit);

namespace {

const char* listStyles = R"(
.gem-row { padding: 6px 4px; }
.gem-symbol { color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
.gem-row button { min-height: 0; min-width: 0; padding: 2px; }
.gem-pinned { color: #ff7800; }
.gem-trash { color: alpha(#e01b24, 0.8); }
)";

// A small flat icon button whose tooltip doubles as its screen-reader label; it does not take
// focus on click, so clicking leaves the keyboard where it was.
Gtk::Button* iconButton(const std::string& symbol, const std::string& help) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_child(*SymbolIcons::image(symbol, 14));
    button->add_css_class("flat");
    button->set_tooltip_text(help);
    setAccessibleLabel(*button, help);
    button->set_focus_on_click(false);
    return button;
}

}  // namespace

GemsListContent::GemsListContent(std::shared_ptr<GemsViewModel> viewModel, Actions actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      viewModel_(std::move(viewModel)),
      actions_(std::move(actions)),
      sheets_(*this) {
    installStyleSheet(listStyles);
    set_name("gems-list");

    // One kind of row; a recycled holder gets its gem's row made anew on every bind.
    rowsView_ = Gtk::make_managed<RecyclingRowList>(
        RecyclingRowList::Rows{[this]() { return rows_.size(); }, [](std::size_t) { return 0; },
                               [](int) {
                                   // Each row widget starts as an empty vertical box with margins,
                                   // and bind fills it.
                                   auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
                                   holder->set_margin_start(12);
                                   holder->set_margin_end(12);
                                   holder->set_margin_top(4);
                                   holder->set_margin_bottom(4);
                                   return holder;
                               },
                               [this](Gtk::Widget& widget, std::size_t index) {
                                   auto* holder = dynamic_cast<Gtk::Box*>(&widget);
                                   if (!holder) return;
                                   while (auto* child = holder->get_first_child()) holder->remove(*child);
                                   if (index < rows_.size()) holder->append(*buildRow(rows_[index]));
                               }});
    states_ = Gtk::make_managed<LibraryListStates>(
        LibraryListStates::Content{"Loading gems...", "sparkles", "No gems available",
                                   "Gems will appear here after they are synced from Gemini.", "Search gems...",
                                   "Search gems", "Gems"},
        *rowsView_, [this]() { viewModel_->loadGems(); },
        [this](const std::string& text) { viewModel_->setSearchQuery(text); });
    append(*states_);

    // The connection is kept so that the destructor can cut it, after which the model's signals no
    // longer reach this widget.
    modelConnection_ = viewModel_->signalChanged().connect([this]() { refresh(); });
    // Each time the list is mapped, the model is asked to load, so showing the list again rereads
    // the gems.
    signal_map().connect([this]() { viewModel_->loadGems(); });
    refresh();
}

GemsListContent::~GemsListContent() { modelConnection_.disconnect(); }

std::string GemsListContent::shownContent() const {
    // A reload keeps the gems on screen; only a list with nothing to show yet waits visibly.
    if (viewModel_->isLoading() && viewModel_->gemsWithShortcuts().empty()) return "loading";
    if (viewModel_->errorMessage()) return "error";
    if (viewModel_->gemsWithShortcuts().empty()) return "empty";
    if (viewModel_->filteredGems().empty()) return "no-results";
    return "list";
}

void GemsListContent::refresh() {
    states_->show(shownContent(), viewModel_->errorMessage(), viewModel_->searchQuery());
    // The row builder reads the copies in rows_ and pinnedCount_, so they must be set before
    // reload rebuilds the visible rows.
    rows_ = viewModel_->filteredGems();
    pinnedCount_ = viewModel_->pinnedCount();
    rowsView_->reload();
}

Gtk::Widget* GemsListContent::buildRow(const GemWithShortcut& entry) {
    const auto& gem = entry.gem;
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    row->set_name("gem-row:" + gem.gemId);
    row->add_css_class("gem-row");

    auto* icon = SymbolIcons::image("sparkles", 16);
    icon->add_css_class("gem-symbol");
    icon->set_size_request(24, -1);
    row->append(*icon);

    auto* title = Gtk::make_managed<Gtk::Label>(gem.title);
    title->set_xalign(0);
    title->set_ellipsize(Pango::EllipsizeMode::END);
    title->set_single_line_mode(true);
    title->set_hexpand(true);
    row->append(*title);

    // The pin's help text, and whether it can be pressed, come from the shared texts, given this
    // gem's state and the count taken at the last refresh.
    const int pinned = pinnedCount_;
    auto* pin = iconButton(gem.isPinned ? "pin.fill" : "pin", BookmarkListTexts::pinHelpText(gem.isPinned, pinned));
    pin->set_name("pin");
    if (gem.isPinned) pin->add_css_class("gem-pinned");
    pin->set_sensitive(BookmarkListTexts::pinEnabled(gem.isPinned, pinned));
    pin->signal_clicked().connect([this, id = gem.gemId]() { viewModel_->togglePin(id); });
    row->append(*pin);

    // The lambda copies the entry, so a click opens the sheet for the gem as it was when the row
    // was bound.
    auto* badge = Gtk::make_managed<ShortcutBadge>(entry.shortcutKey, [this, entry]() { editShortcut(entry); });
    badge->set_name("shortcut");
    badge->set_size_request(32, -1);
    badge->set_tooltip_text("Edit shortcut");
    setAccessibleLabel(*badge, "Edit shortcut of " + gem.title);
    const auto key = entry.shortcutKey ? ShortcutBadge::text(entry.shortcutKey) : std::string("No shortcut");
    // The description gives screen readers the current key, or "No shortcut", alongside the label
    // that names the action.
    gtk_accessible_update_property(GTK_ACCESSIBLE(badge->gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, key.c_str(), -1);
    row->append(*badge);

    auto* edit = iconButton("pencil", "Edit gem on Gemini");
    edit->set_name("edit");
    edit->signal_clicked().connect([this, entry]() { openGemEditor(entry); });
    row->append(*edit);

    auto* trash = iconButton("trash", "Delete gem");
    trash->set_name("delete");
    trash->add_css_class("gem-trash");
    trash->signal_clicked().connect([this, entry]() { confirmDeleteGem(entry); });
    row->append(*trash);

    // Only the hovered row shows its edit and delete buttons.
    const auto showHover = [edit, trash](bool hovered) {
        for (auto* button : {edit, trash}) {
            button->set_opacity(hovered ? 1.0 : 0.0);
            button->set_can_target(hovered);
        }
    };
    // A freshly bound row starts shown if its gem is the one recorded as hovered, because
    // recycling can rebuild the row under the pointer.
    showHover(hoveredGemId_ == gem.gemId);
    auto motion = Gtk::EventControllerMotion::create();
    // hoveredGemId_ outlives the row widget, which lets the rebuild above restore the hover.
    motion->signal_enter().connect([this, showHover, id = gem.gemId](double, double) {
        hoveredGemId_ = id;
        showHover(true);
    });
    motion->signal_leave().connect([this, showHover]() {
        hoveredGemId_.reset();
        showHover(false);
    });
    row->add_controller(motion);
    // The keyboard reaches them too: a row with the focus inside shows them as well.
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_enter().connect([showHover]() { showHover(true); });
    // Losing focus hides the buttons unless the pointer is still over this same gem.
    focus->signal_leave().connect([this, showHover, id = gem.gemId]() { showHover(hoveredGemId_ == id); });
    row->add_controller(focus);
    return row;
}

SheetWindow* GemsListContent::presentedSheet() const {
    // Only the name is kept and the sheet is looked up again, so the result is nullptr once
    // sheetName_ has been cleared.
    return sheetName_.empty() ? nullptr : dynamic_cast<SheetWindow*>(sheets_.sheet(sheetName_));
}

void GemsListContent::present(const std::string& name, std::unique_ptr<SheetWindow> sheet) {
    // One sheet at a time; the one asking for the new sheet goes a turn later.
    sheets_.closeAll();
    auto* shown = sheet.get();
    // The closed handler acts only while the slot still holds this same sheet, so a late close of
    // a replaced sheet does not clear the newer one's name; lifetime_ guards the call against a
    // list that is gone.
    sheet->setOnClosed(lifetime_.wrap([this, name, shown]() {
        if (sheets_.sheet(name) != shown) return;
        sheets_.close(name);
        sheetName_.clear();
    }));
    sheetName_ = name;
    sheets_.present(name, std::move(sheet));
}

void GemsListContent::editShortcut(const GemWithShortcut& gem) {
    const auto id = gem.gem.gemId;
    // The save callback turns an exception from updateShortcut into the message the sheet shows,
    // and returns none when the write went through.
    present("shortcut", std::make_unique<EditShortcutView>(
                            gem.gem.title, "sparkles", gem.shortcutKey, viewModel_->availableShortcutKeys(),
                            [this, id](const EditShortcutView::Key& key) -> std::optional<std::string> {
                                try {
                                    viewModel_->updateShortcut(id, key);
                                } catch (const std::exception& error) {
                                    return std::string(error.what());
                                }
                                return std::nullopt;
                            }));
}

void GemsListContent::openGemEditor(const GemWithShortcut& gem) {
    // Nothing happens when the owner gave no editor action.
    if (actions_.openGemEditor) actions_.openGemEditor(GemsViewModel::editorWorkspace(gem.gem.gemId, gem.gem.title));
}

void GemsListContent::confirmDeleteGem(const GemWithShortcut& gem) {
    present("deleteGem", std::make_unique<ConfirmSheet>(
                             "Delete Gem", BookmarkListTexts::deleteBookmarkMessage(gem.gem.title), "Delete",
                             [this, gem]() { MainQueue::async(lifetime_.wrap([this, gem]() { deleteGem(gem); })); }));
}

void GemsListContent::deleteGem(const GemWithShortcut& gem) {
    try {
        viewModel_->deleteGem(gem.gem.gemId);
    } catch (const std::exception& error) {
        // A failed delete shows an alert with the exception's text, and the list stays as the
        // model has it.
        present("deleteError", std::make_unique<ConfirmSheet>("Cannot Delete Gem", error.what()));
    }
}

}  // namespace tavrin
