/*
 * Shows one view model's bookmarks as a recycled row list inside the shared loading, error, empty
 * and search states, grouped under folder headers, an unfiled header and placeholders for
 * collapsed folders. Every view-model change rebuilds the flat row layout from the filtered groups
 * and the locally kept collapsed set, then reloads the list, which calls kindOf, makeRow and
 * bindRow for what it shows. Bookmark row widgets are kept and rebound, while header content is
 * rebuilt on every bind. Dropping a string onto a header or row with a drop target moves that
 * bookmark there. Folder names are edited inline; the other edits open sheets over the list.
 */
#include "library/views/BookmarksListContent.hpp"

#include <ctime>
#include <exception>

#include <gdkmm/contentprovider.h>
#include <gdkmm/cursor.h>
#include <gtkmm/tooltip.h>
#include <gtkmm/dragsource.h>
#include <gtkmm/droptarget.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/noselection.h>
#include <gtkmm/popover.h>
#include <gtkmm/separator.h>
#include <gtkmm/signallistitemfactory.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stringobject.h>

#include "core/NotificationNames.hpp"
#include "library/views/BookmarkRowView.hpp"
#include "library/views/ConfirmSheet.hpp"
#include "library/views/EditShortcutView.hpp"
#include "library/views/FolderPickerView.hpp"
#include "library/views/NewFolderView.hpp"
#include "library/views/RenameBookmarkView.hpp"
#include "library/views/ShortcutBadge.hpp"
#include "core/TextTrim.hpp"
#include "storage/FolderColor.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/LibraryListStates.hpp"
#include "ui/StyleSheet.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

namespace {

// Built once on first use: the fixed rules plus two rules per folder colour keyed by its raw
// value, so a colour whose raw value is "x" yields button.folder-swatch.swatch-x and
// image.folder-x.
const std::string& listStyles() {
    static const std::string css = [] {
        std::string text = R"(
.bookmark-drop-highlight { border-radius: 4px; background: transparent; }
.bookmark-drop-highlight.targeted { background: alpha(@theme_selected_bg_color, 0.15); }
.bookmark-row { padding: 6px 4px; border-radius: 6px; }
.bookmark-row.hovered { background: alpha(@theme_selected_bg_color, 0.08); }
.bookmark-row button { min-height: 0; min-width: 0; padding: 2px; }
.bookmark-pinned { color: #ff7800; }
.bookmark-trash { color: alpha(#e01b24, 0.8); }
.bookmark-hint { color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
.bookmark-placeholder { min-height: 1px; }
.bookmark-list-row { margin: 0 8px; }
button.folder-swatch { min-width: 10px; min-height: 10px; padding: 0; border-radius: 50%; border: none;
  box-shadow: none; }
button.folder-swatch.ringed { box-shadow: 0 0 0 1.5px @theme_fg_color; }
button.folder-swatch:focus-visible { outline: 2px solid @theme_selected_bg_color; outline-offset: 1px; }
.folder-header-name { font-weight: bold; }
)";
        for (auto color : allFolderColors) {
            const std::string raw(rawValue(color));
            const std::string hex(displayHex(color));
            text += "button.folder-swatch.swatch-" + raw + " { background: " + hex + "; }\n";
            text += "image.folder-" + raw + " { color: " + hex + "; }\n";
        }
        return text;
    }();
    return css;
}

// A tooltip given when asked: setting a tooltip's text asks the display for the pointer at
// once, too dear for every row the list shows.
void setHelp(Gtk::Widget& widget, const std::string& text) {
    widget.set_has_tooltip(true);
    // Connected before the default handler; returning true tells GTK to show the tooltip with the
    // text just set.
    widget.signal_query_tooltip().connect(
        [text](int, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
            tooltip->set_text(text);
            return true;
        },
        false);
}

// The tooltip text also serves as the accessible label; an empty text sets neither.
Gtk::Button* iconButton(const std::string& symbol, const std::string& tooltip) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_child(*SymbolIcons::image(symbol, 14));
    button->add_css_class("flat");
    if (!tooltip.empty()) {
        setHelp(*button, tooltip);
        setAccessibleLabel(*button, tooltip);
    }
    // A click on the button leaves keyboard focus where it was.
    button->set_focus_on_click(false);
    return button;
}

// Pre-order, depth-first: the widget itself is visited before its children, each subtree before
// the next sibling.
void walk(Gtk::Widget& widget, const std::function<void(Gtk::Widget&)>& visit) {
    visit(widget);
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) walk(*child, visit);
}

}  // namespace

BookmarksListContent::BookmarksListContent(std::shared_ptr<BookmarksViewModel> viewModel, Actions actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), viewModel_(std::move(viewModel)), actions_(std::move(actions)) {
    installStyleSheet(listStyles().c_str());
    set_name("bookmarks-list");

    // All four callbacks read rows_, so rows_ must be rebuilt before any reload of this list.
    rowsView_ = Gtk::make_managed<RecyclingRowList>(RecyclingRowList::Rows{
        [this]() { return rows_.size(); }, [this](std::size_t row) { return kindOf(rows_.at(row)); },
        [this](int kind) { return makeRow(kind); },
        [this](Gtk::Widget& widget, std::size_t row) { bindRow(widget, row); }});
    rowsView_->setBlockEnds([this](std::size_t row) { return rows_.blockEnd(row); });
    rowsView_->add_css_class("navigation-sidebar");
    states_ = Gtk::make_managed<LibraryListStates>(
        LibraryListStates::Content{"Loading bookmarks...", "bookmark", "No bookmarked chats",
                                   "Press Ctrl+D while viewing a chat to bookmark it for quick access.",
                                   "Search bookmarks...", "Search bookmarks", "Bookmarks"},
        *rowsView_, [this]() { viewModel_->loadBookmarks(false); },
        [this](const std::string& text) { viewModel_->setSearchQuery(text); });
    append(*states_);

    // Three triggers keep the list current: a view-model change redraws, a bookmarks-changed
    // notification reloads, and mapping the content reloads.
    modelConnection_ = viewModel_->signalChanged().connect([this]() { refresh(); });
    changeObserver_ = NotificationCenter::defaultCenter().observe(notifications::bookmarksDidChange,
                                                                  [this]() { viewModel_->loadBookmarks(false); });
    signal_map().connect([this]() { viewModel_->loadBookmarks(false); });
    // Draws the states once before the first load reports back.
    refresh();
}

BookmarksListContent::~BookmarksListContent() {
    modelConnection_.disconnect();
    sheet_.close();
}

std::string BookmarksListContent::shownContent() const {
    // The order decides ties: loading beats an error, an error beats emptiness, and "empty" means
    // no bookmarks at all while "no-results" means the search filtered every group out.
    if (viewModel_->isLoading()) return "loading";
    if (viewModel_->errorMessage()) return "error";
    if (viewModel_->bookmarksWithShortcuts().empty()) return "empty";
    if (viewModel_->filteredGroupViews().empty()) return "no-results";
    return "list";
}

void BookmarksListContent::refresh() {
    // The rows first: showing the list maps it, and a mapped list binds rows at once.
    refreshRows();
    states_->show(shownContent(), viewModel_->errorMessage(), viewModel_->searchQuery());
    // An open move picker follows the view model's folder list, including folders just created
    // from it.
    if (auto* picker = dynamic_cast<FolderPickerView*>(sheet_.current())) picker->setFolders(viewModel_->folders());
}

void BookmarksListContent::refreshRows() {
    // Headers are built anew on every redraw: a swatch that has the keyboard (a colour just
    // chosen with Space) hands it to its new self rather than losing it.
    focusedSwatch_.reset();
    auto* root = get_root();
    auto* focus = root ? root->get_focus() : nullptr;
    // rfind at position 0 is a prefix test; only a focused colour swatch starts the search.
    if (focus && focus->get_name().raw().rfind("swatch-", 0) == 0) {
        // Climbs to the enclosing folder header and records its name with the swatch's name;
        // bindRow later hands focus to the swatch of the same names.
        for (auto* header = focus->get_parent(); header; header = header->get_parent()) {
            if (header->get_name().raw().rfind("folder-header:", 0) != 0) continue;
            focusedSwatch_.emplace(header->get_name(), focus->get_name());
            break;
        }
    }
    // Rebuilt from the filtered groups, so collapsed folders and the search both shape the rows.
    rows_ = BookmarkListLayout(viewModel_->filteredGroupViews(), collapsedFolderIds_);
    pinnedCount_ = viewModel_->pinnedCount();
    rowsView_->reload();
}

std::vector<BookmarkListRow> BookmarksListContent::rows() const {
    std::vector<BookmarkListRow> rows;
    rows.reserve(rows_.size());
    // A copy of the current layout's rows, in list order.
    for (std::size_t i = 0; i < rows_.size(); ++i) rows.push_back(rows_.at(i));
    return rows;
}

int BookmarksListContent::kindOf(const BookmarkListRow& row) const {
    switch (row.kind) {
        case BookmarkListRow::Kind::folderHeader:
            // A header whose folder is being renamed reports its own kind, so the list treats it
            // as a different row type from the same header at rest.
            return row.folder && row.folder->id && editingFolderId_ == row.folder->id ? editingHeaderKind : headerKind;
        case BookmarkListRow::Kind::unfiledHeader: return unfiledKind;
        case BookmarkListRow::Kind::collapsedPlaceholder: return placeholderKind;
        case BookmarkListRow::Kind::bookmark: break;
    }
    return bookmarkKind;
}

Gtk::Widget* BookmarksListContent::makeRow(int kind) {
    if (kind != bookmarkKind) {
        // Headers are few on screen: their holder gets its content made anew on every bind.
        auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
        holder->add_css_class("bookmark-list-row");
        return holder;
    }
    // Wraps a bookmark action in the lifetime guard so it does nothing once this content is gone.
    auto guarded = [this](auto action) {
        return lifetime_.wrap(std::function<void(const BookmarkedChatWithShortcut&)>(std::move(action)));
    };
    auto* row = Gtk::make_managed<BookmarkRowView>(BookmarkRowView::Handlers{
        [this](const BookmarkedChatWithShortcut& entry) { viewModel_->togglePin(entry.chat.conversationId); },
        guarded([this](const BookmarkedChatWithShortcut& entry) { startMovingBookmark(entry); }),
        guarded([this](const BookmarkedChatWithShortcut& entry) { startRenamingBookmark(entry); }),
        [this](const BookmarkedChatWithShortcut& entry) { editShortcut(entry); },
        guarded([this](const BookmarkedChatWithShortcut& entry) { confirmDeleteBookmark(entry); }),
        guarded([this](const BookmarkedChatWithShortcut& entry) { openBookmark(entry); }),
        [this](std::optional<std::int64_t> id) { hoveredBookmarkId_ = id; }});
    row->add_css_class("bookmark-list-row");
    // The target is read from the row at drag time, so it follows whichever bookmark the recycled
    // row is bound to then.
    addDropTarget(*row, [row]() { return row->dropTarget(); });
    return row;
}

void BookmarksListContent::bindRow(Gtk::Widget& widget, std::size_t index) {
    // Binds for rows past the end of the current layout are ignored.
    if (index >= rows_.size()) return;
    const auto row = rows_.at(index);
    if (auto* bookmarkRow = dynamic_cast<BookmarkRowView*>(&widget)) {
        const auto& entry = *row.bookmark;
        // The row is drawn hovered only when the recorded hovered id equals this bookmark's id.
        bookmarkRow->bind(entry, pinnedCount_, hoveredBookmarkId_ && *hoveredBookmarkId_ == entry.id(), row.dropTarget);
        return;
    }
    auto* holder = dynamic_cast<Gtk::Box*>(&widget);
    if (!holder) return;
    while (auto* child = holder->get_first_child()) holder->remove(*child);
    Gtk::Widget* content = nullptr;
    switch (row.kind) {
        case BookmarkListRow::Kind::folderHeader: content = buildFolderHeader(row); break;
        case BookmarkListRow::Kind::unfiledHeader: content = buildUnfiledHeader(row); break;
        case BookmarkListRow::Kind::collapsedPlaceholder: {
            auto* placeholder = Gtk::make_managed<Gtk::Box>();
            placeholder->add_css_class("bookmark-placeholder");
            if (row.dropTarget) addDropTarget(*placeholder, [target = row.dropTarget]() { return target; });
            content = placeholder;
            break;
        }
        // Returns before appending, since content is still null for this kind.
        case BookmarkListRow::Kind::bookmark: return;
    }
    holder->append(*content);
    // Only the header recorded in refreshRows is searched; focusedSwatch_ is cleared only after a
    // grab succeeds, so a failed grab can still succeed on a later bind.
    if (focusedSwatch_ && content->get_name().raw() == focusedSwatch_->first) {
        walk(*content, [this](Gtk::Widget& swatch) {
            if (focusedSwatch_ && swatch.get_name().raw() == focusedSwatch_->second && swatch.grab_focus())
                focusedSwatch_.reset();
        });
    }
}

void BookmarksListContent::addDropTarget(Gtk::Widget& widget, std::function<std::optional<std::int64_t>()> target) {
    // Accepts string payloads with copy or move; the dropped string is taken as a conversation id.
    auto drop = Gtk::DropTarget::create(G_TYPE_STRING, Gdk::DragAction::COPY | Gdk::DragAction::MOVE);
    drop->signal_enter().connect(
        [this, target](double, double) {
            // The target is asked on entry; with none the drop is refused by answering no action
            // and no header is highlighted.
            const auto folder = target();
            setDropTarget(folder);
            return folder ? Gdk::DragAction::MOVE : Gdk::DragAction(0);
        },
        false);
    drop->signal_leave().connect([this]() { setDropTarget(std::nullopt); });
    drop->signal_drop().connect(
        [this, target](const Glib::ValueBase& value, double, double) {
            // The highlight is cleared first so it never outlives the drop, whatever the outcome.
            setDropTarget(std::nullopt);
            const auto folder = target();
            if (!folder) return false;
            if (!G_VALUE_HOLDS_STRING(value.gobj())) return false;
            const char* text = g_value_get_string(value.gobj());
            // A null or non-UTF-8 string still reports the drop as handled but moves nothing.
            if (!text || !g_utf8_validate(text, -1, nullptr)) return true;
            // The unfiled sentinel becomes no folder, so the bookmark leaves every folder.
            handleDrop(text, *folder == BookmarkListRow::unfiledTarget ? std::nullopt : folder);
            return true;
        },
        false);
    widget.add_controller(drop);
}

Gtk::Widget* BookmarksListContent::buildFolderHeader(const BookmarkListRow& row) {
    const auto& folder = *row.folder;
    auto* header = Gtk::make_managed<BookmarkMenuRow>();
    // The name carries the folder id, for example "folder-header:12", which updateDropHighlight
    // and focus restoring parse; a folder without id gets 0.
    header->set_name("folder-header:" + std::to_string(folder.id.value_or(0)));
    header->add_css_class("bookmark-drop-highlight");
    // Set at build time as well, so a header rebuilt mid-drag keeps its highlight.
    if (dropTargetFolderId_ && dropTargetFolderId_ == folder.id) header->add_css_class("targeted");
    header->set_margin_top(2);
    header->set_margin_bottom(2);

    auto* chevron = iconButton(row.collapsed ? "chevron.right" : "chevron.down",
                               (row.collapsed ? "Expand " : "Collapse ") + folder.name);
    chevron->set_size_request(10, -1);
    // A folder without id gets a chevron that does nothing.
    if (folder.id) chevron->signal_clicked().connect([this, id = *folder.id]() { toggleFolderCollapsed(id); });
    header->append(*chevron);

    auto* icon = SymbolIcons::image("folder.fill", 14);
    icon->add_css_class("folder-" + std::string(rawValue(folder.displayColor())));
    header->append(*icon);

    if (folder.id && editingFolderId_ == folder.id) {
        auto* field = Gtk::make_managed<Gtk::Entry>();
        // startRenamingFolder finds the field by this name to focus it.
        field->set_name("folder-name-field");
        field->set_placeholder_text("Folder name");
        field->set_text(editingFolderName_);
        field->add_css_class("folder-header-name");
        field->set_hexpand(true);
        // Typed text lives in editingFolderName_, so it survives the header being rebuilt on any
        // redraw.
        field->signal_changed().connect([this, field]() { editingFolderName_ = field->get_text(); });
        field->signal_activate().connect(
            [this]() { MainQueue::async(lifetime_.wrap([this]() { commitFolderRename(); })); });
        auto keys = Gtk::EventControllerKey::create();
        keys->signal_key_pressed().connect(
            [this](guint keyval, guint, Gdk::ModifierType) {
                // Only Escape is taken; other keys return false and reach the entry.
                if (keyval != GDK_KEY_Escape) return false;
                MainQueue::async(lifetime_.wrap([this]() { cancelFolderRename(); }));
                return true;
            },
            false);
        field->add_controller(keys);
        header->append(*field);
    } else {
        auto* name = Gtk::make_managed<Gtk::Label>(BookmarkListTexts::headerTitle(folder.name, row.count));
        name->add_css_class("folder-header-name");
        name->set_xalign(0);
        name->set_ellipsize(Pango::EllipsizeMode::END);
        auto click = Gtk::GestureClick::create();
        click->signal_released().connect([this, folder](int, double, double) {
            // Deferred for the same reason as the commit: starting a rename rebuilds the header
            // holding this label.
            MainQueue::async(lifetime_.wrap([this, folder]() { startRenamingFolder(folder); }));
        });
        name->add_controller(click);
        header->append(*name);
        // The spacer pushes the colour swatches to the header's right edge.
        auto* spacer = Gtk::make_managed<Gtk::Box>();
        spacer->set_hexpand(true);
        header->append(*spacer);
    }

    // The colours are one group of choices, read by its name; with no colour stored none of
    // them is chosen (the folder is drawn blue all the same).
    auto* swatches = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    swatches->set_valign(Gtk::Align::CENTER);
    swatches->property_accessible_role() = Gtk::Accessible::Role::RADIO_GROUP;
    setAccessibleLabel(*swatches, "Folder color");
    for (auto color : allFolderColors) {
        const std::string raw(rawValue(color));
        auto* swatch = Gtk::make_managed<Gtk::Button>();
        swatch->add_css_class("folder-swatch");
        swatch->add_css_class("swatch-" + raw);
        // refreshRows and bindRow match this name to move keyboard focus to the rebuilt swatch.
        swatch->set_name("swatch-" + raw);
        swatch->set_valign(Gtk::Align::CENTER);
        swatch->set_focus_on_click(false);
        if (folder.color == raw) swatch->add_css_class("ringed");
        setHelp(*swatch, colorTitle(raw));
        setAccessibleLabel(*swatch, colorTitle(raw));
        // The stored colour is the chosen one, as its ring shows.
        markChoice(*swatch, folder.color == raw);
        // Only a folder with an id can store a colour; the others show inert swatches.
        if (folder.id) {
            swatch->signal_clicked().connect(
                [this, id = *folder.id, raw]() { viewModel_->updateFolderColor(id, raw); });
        }
        swatches->append(*swatch);
    }
    header->append(*swatches);

    header->setMenu({{"Rename Folder", lifetime_.wrap([this, folder]() { startRenamingFolder(folder); })},
                     {"", {}},
                     {"Delete Folder", lifetime_.wrap([this, folder]() { confirmDeleteFolder(folder); })}});
    // Dropping onto the header files the bookmark into this folder.
    if (folder.id) addDropTarget(*header, [id = folder.id]() { return id; });
    return header;
}

Gtk::Widget* BookmarksListContent::buildUnfiledHeader(const BookmarkListRow& row) {
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    // Named with the unfiled sentinel so drop highlighting and focus restoring treat it like a
    // folder header.
    header->set_name("folder-header:" + std::to_string(BookmarkListRow::unfiledTarget));
    header->add_css_class("bookmark-drop-highlight");
    if (dropTargetFolderId_ == BookmarkListRow::unfiledTarget) header->add_css_class("targeted");
    header->set_margin_top(2);
    header->set_margin_bottom(2);
    auto* label = Gtk::make_managed<Gtk::Label>(BookmarkListTexts::headerTitle("Unfiled", row.count));
    label->add_css_class("dim-label");
    label->set_xalign(0);
    label->set_hexpand(true);
    header->append(*label);
    // Always a drop target: a drop here removes the bookmark from its folder.
    addDropTarget(*header, []() { return std::optional<std::int64_t>(BookmarkListRow::unfiledTarget); });
    return header;
}

void BookmarksListContent::setDropTarget(std::optional<std::int64_t> target) {
    // Repeated enters over the same target skip the walk over the whole list.
    if (dropTargetFolderId_ == target) return;
    dropTargetFolderId_ = target;
    updateDropHighlight();
}

void BookmarksListContent::updateDropHighlight() {
    const std::string prefix = "folder-header:";
    // Walks every widget of the list, so headers already on screen change without a redraw.
    walk(*rowsView_, [&](Gtk::Widget& widget) {
        const std::string name = widget.get_name();
        if (name.rfind(prefix, 0) != 0) return;
        // Parses the id after the prefix, for example 12 from "folder-header:12", and compares it
        // with the current target.
        const auto target = std::stoll(name.substr(prefix.size()));
        if (dropTargetFolderId_ == target) {
            widget.add_css_class("targeted");
        } else {
            widget.remove_css_class("targeted");
        }
    });
}

void BookmarksListContent::handleDrop(const std::string& text, std::optional<std::int64_t> folderId) {
    // Deferred a turn and guarded, so the move never runs inside the drop handler or after this
    // content is gone.
    MainQueue::async(lifetime_.wrap([this, text, folderId]() { viewModel_->moveBookmark(text, folderId); }));
}

void BookmarksListContent::openBookmark(const BookmarkedChatWithShortcut& bookmark) {
    // Does nothing when the owner gave no open action.
    if (actions_.openBookmarkInNewWindow) actions_.openBookmarkInNewWindow(bookmark.chat);
}

void BookmarksListContent::toggleFolderCollapsed(std::int64_t folderId) {
    // erase returns 0 for a folder that was expanded, which then gets inserted, so each call flips
    // the folder.
    if (!collapsedFolderIds_.erase(folderId)) collapsedFolderIds_.insert(folderId);
    refreshRows();
}

void BookmarksListContent::startRenamingFolder(const BookmarkFolder& folder) {
    // A folder without id cannot be renamed.
    if (!folder.id) return;
    editingFolderId_ = folder.id;
    editingFolderName_ = folder.name;
    refreshRows();
    // The field is the header the list builds at its next layout.
    MainQueue::afterLayout(lifetime_.wrap([this]() {
        walk(*rowsView_, [](Gtk::Widget& widget) {
            if (widget.get_name() == "folder-name-field") widget.grab_focus();
        });
    }));
}

void BookmarksListContent::commitFolderRename() {
    // Does nothing when no folder is being edited, as when Escape already cancelled.
    if (!editingFolderId_) return;
    const auto id = *editingFolderId_;
    const auto name = trimmed(editingFolderName_);
    // Editing ends before the view model is told, so any redraw the rename causes already shows
    // the header as a label.
    editingFolderId_.reset();
    // A name that trims to empty ends the edit without renaming, for example "   ".
    if (!name.empty()) viewModel_->renameFolder(id, name);
    refreshRows();
}

void BookmarksListContent::cancelFolderRename() {
    editingFolderId_.reset();
    refreshRows();
}

void BookmarksListContent::present(const std::string& name, std::unique_ptr<SheetWindow> sheet) {
    // Records which sheet is shown, by name.
    sheetName_ = name;
    sheet_.present(std::move(sheet), this);
}

void BookmarksListContent::showNewFolder() {
    present("newFolder",
            std::make_unique<NewFolderView>([this](const std::string& name) { viewModel_->createFolder(name); }));
}

void BookmarksListContent::editShortcut(const BookmarkedChatWithShortcut& bookmark) {
    const auto id = bookmark.chat.conversationId;
    present("shortcut",
            std::make_unique<EditShortcutView>(
                bookmark.chat.title, "bookmark.fill", bookmark.shortcutKey, viewModel_->availableShortcutKeys(),
                [this, id](const EditShortcutView::Key& key) -> std::optional<std::string> {
                    // An update error becomes the message returned to the sheet; nullopt tells it
                    // the change was saved.
                    try {
                        viewModel_->updateShortcut(id, key);
                    } catch (const std::exception& error) {
                        return std::string(error.what());
                    }
                    return std::nullopt;
                }));
}

void BookmarksListContent::startRenamingBookmark(const BookmarkedChatWithShortcut& bookmark) {
    const auto id = bookmark.chat.conversationId;
    present("rename", std::make_unique<RenameBookmarkView>(
                          bookmark.chat.title, [this, id](const std::string& title) -> std::optional<std::string> {
                              try {
                                  viewModel_->renameBookmark(id, title);
                              } catch (const std::exception& error) {
                                  // The error text is prefixed, for example "Failed to rename
                                  // bookmark: " followed by what the view model threw.
                                  return std::string("Failed to rename bookmark: ") + error.what();
                              }
                              return std::nullopt;
                          }));
}

void BookmarksListContent::startMovingBookmark(const BookmarkedChatWithShortcut& bookmark) {
    // The picker marks the bookmark's current folder as chosen.
    auto info = FolderPickerInfo::make(bookmark.chat.conversationId, bookmark.chat.folderId);
    present("move", std::make_unique<FolderPickerView>(
                        viewModel_->folders(), info.currentFolderId,
                        [this, id = info.conversationId](std::optional<std::int64_t> folderId) {
                            viewModel_->moveBookmark(id, folderId);
                        },
                        [this](const std::string& name) { viewModel_->createFolder(name); }));
}

void BookmarksListContent::confirmDeleteFolder(const BookmarkFolder& folder) {
    // A folder without id is never offered for deletion.
    if (!folder.id) return;
    present("deleteFolder",
            std::make_unique<ConfirmSheet>(
                "Delete Folder", BookmarkListTexts::deleteFolderMessage(viewModel_->groupViews(), folder),
                "Delete Folder", [this, id = *folder.id]() { viewModel_->deleteFolder(id); }));
}

void BookmarksListContent::confirmDeleteBookmark(const BookmarkedChatWithShortcut& bookmark) {
    present("deleteBookmark",
            std::make_unique<ConfirmSheet>(
                "Delete Bookmark", BookmarkListTexts::deleteBookmarkMessage(bookmark.chat.title), "Delete",
                [this, bookmark]() {
                    // The deletion runs a turn after the confirm action, and not at all if this
                    // content is gone by then.
                    MainQueue::async(lifetime_.wrap([this, bookmark]() { deleteBookmark(bookmark); }));
                }));
}

void BookmarksListContent::deleteBookmark(const BookmarkedChatWithShortcut& bookmark) {
    try {
        viewModel_->deleteBookmark(bookmark.chat.conversationId);
    } catch (const std::exception& error) {
        // A failed deletion shows a second sheet carrying the thrown error's text.
        present("deleteError", std::make_unique<ConfirmSheet>("Cannot Delete Bookmark", error.what()));
    }
}

}  // namespace tavrin
