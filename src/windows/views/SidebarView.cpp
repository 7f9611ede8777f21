/*
 * Builds the sidebar column: a recycling list of rows made by SidebarRows::build from the view
 * model and the local state_, above a fixed Settings footer. A model change, a search edit, a
 * search toggle or a folder toggle each rebuilds layout_ and reloads the list, which calls kindOf,
 * makeRow and bindRow for the rows in view. Record rows (gems, conversations, folder headers,
 * bookmarks) keep one reusable widget per holder and rebind it. Other rows are rebuilt by buildRow
 * only when their SidebarRow changes. The three search fields are owned by this view and moved
 * into whichever holder shows them, so they keep their text and focus across reloads.
 */
#include "windows/views/SidebarView.hpp"

#include <exception>
#include <optional>

#include <gtkmm/icontheme.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "bridge/SharedCommandActions.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/AppConstants.hpp"
#include "core/BuildConfig.hpp"
#include "core/ErrorDescription.hpp"
#include "core/Logger.hpp"
#include "core/NotificationNames.hpp"
#include "library/views/ConfirmSheet.hpp"
#include "library/views/FolderPickerView.hpp"
#include "library/views/NewFolderView.hpp"
#include "ui/RecyclingRowList.hpp"
#include "storage/ToastManager.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/StyleSheet.hpp"
#include "ui/SymbolIcons.hpp"
#include "windows/views/SidebarFolderHeader.hpp"
#include "windows/views/SidebarSearchField.hpp"
#include "windows/views/StyledSectionHeader.hpp"
#include "windows/views/StyledSidebarRow.hpp"

namespace tavrin {

namespace {

using Kind = SidebarRow::Kind;
using Section = SidebarRow::Section;

const char* const sidebarStyles = R"(
.tavrin-sidebar .sidebar-header-button { padding: 0; min-width: 0; min-height: 0; }
.tavrin-sidebar .sidebar-empty label { font-size: 12px; }
.tavrin-sidebar .sidebar-view-more { padding: 6px 10px; }
.tavrin-sidebar .sidebar-view-more label { font-size: 12px; }
)";

// Makes a frameless header button whose tooltip and accessible label are both `help`; it is
// managed, so the header that appends it owns it.
Gtk::Button* iconButton(const std::string& symbol, const std::string& help, std::function<void()> action) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* image = SymbolIcons::image(symbol, 12);
    image->add_css_class("dim-label");
    button->set_child(*image);
    button->set_has_frame(false);
    button->add_css_class("sidebar-header-button");
    button->set_valign(Gtk::Align::CENTER);
    button->set_margin_top(10);
    button->set_tooltip_text(help);
    setAccessibleLabel(*button, help);
    button->signal_clicked().connect(std::move(action));
    return button;
}

// The divider of the scrolling column.
Gtk::Widget* divider() {
    auto* separator = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
    separator->set_margin_start(10);
    separator->set_margin_end(10);
    separator->set_margin_top(6);
    separator->set_margin_bottom(6);
    return separator;
}

// One bookmark of the list: the row that opens it and the button that files it elsewhere. Shows
// whichever bookmark the list binds to it.
class SidebarBookmarkRow : public Gtk::Box {
public:
    SidebarBookmarkRow(std::function<void(const BookmarkedChat&)> onOpen,
                       std::function<void(const BookmarkedChat&)> onMove)
        : Gtk::Box(Gtk::Orientation::HORIZONTAL, 0) {
        // The line starts empty and with no action; show gives it a title and a click.
        row_ = Gtk::make_managed<StyledSidebarRow>("bookmark", "", false, nullptr);
        append(*row_);
        auto* image = SymbolIcons::image("rectangle.portrait.and.arrow.forward", 11);
        image->add_css_class("dim-label");
        move_.set_child(*image);
        move_.set_has_frame(false);
        move_.add_css_class("sidebar-header-button");
        move_.set_size_request(24, 24);
        move_.set_valign(Gtk::Align::CENTER);
        move_.set_tooltip_text("Move to Folder...");
        // The click reads bookmark_ when it happens, so it acts on whichever bookmark is bound at
        // that moment.
        move_.signal_clicked().connect([this, onMove = std::move(onMove)]() {
            if (onMove) onMove(bookmark_);
        });
        append(move_);
        onOpen_ = std::move(onOpen);
    }

    void show(const BookmarkedChat& bookmark, bool indented) {
        // A row shown again with the same title says nothing new to assistive technologies.
        const bool retitled = bookmark.title != bookmark_.title || !labelled_;
        bookmark_ = bookmark;
        // Bookmarks inside a folder are indented by 20.
        set_margin_start(indented ? 20 : 0);
        // The open action captures this, not the bookmark, so a rebound row opens its new
        // bookmark.
        row_->setContent("bookmark", bookmark.title, [this]() {
            if (onOpen_) onOpen_(bookmark_);
        });
        if (retitled) setAccessibleLabel(move_, "Move " + bookmark.title + " to Folder...");
        labelled_ = true;
    }

private:
    BookmarkedChat bookmark_;
    bool labelled_ = false;
    StyledSidebarRow* row_ = nullptr;
    Gtk::Button move_;
    std::function<void(const BookmarkedChat&)> onOpen_;
};

// The place of one row in the scrolling column. Lines whose content is their own keep it while
// they show the same row; record rows keep one reusable widget and show whichever record.
class SidebarRowHolder : public Gtk::Box {
public:
    SidebarRowHolder() : Gtk::Box(Gtk::Orientation::VERTICAL, 0) {
        set_margin_start(14);
        set_margin_end(14);
        set_margin_top(2);
        set_margin_bottom(2);
    }

    // The non-record row this holder shows now; it is empty for record holders and after a clear,
    // so bindRow builds again.
    std::optional<SidebarRow> shown;
};

// Detaches the widget when its parent is a Box, such as a holder; a widget under any other parent
// is left where it is.
void removeFromParent(Gtk::Widget& widget) {
    if (auto* box = dynamic_cast<Gtk::Box*>(widget.get_parent())) box->remove(widget);
}

}  // namespace

SidebarView::SidebarView(SidebarViewModel& viewModel, Callbacks callbacks)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), viewModel_(viewModel), callbacks_(std::move(callbacks)) {
    installStyleSheet(sidebarStyles);
    add_css_class("background");
    add_css_class("tavrin-sidebar");
    set_size_request(sidebarWidth, -1);
    set_vexpand(true);

    // Each field sends typing to setSearchQuery and Escape to closeSearch for its own section.
    gemSearch_ = std::make_unique<SidebarSearchField>(
        "Search gems...", [this](const std::string& query) { setSearchQuery(Section::gems, query); },
        [this]() { closeSearch(Section::gems); });
    historySearch_ = std::make_unique<SidebarSearchField>(
        "Search history...", [this](const std::string& query) { setSearchQuery(Section::history, query); },
        [this]() { closeSearch(Section::history); });
    bookmarkSearch_ = std::make_unique<SidebarSearchField>(
        "Search bookmarks...", [this](const std::string& query) { setSearchQuery(Section::bookmarks, query); },
        [this]() { closeSearch(Section::bookmarks); });

    // The list asks for the row count, a row's kind, a new widget for a kind, and the binding of a
    // widget to a row; each of these reads layout_, which refresh replaces before every reload.
    rowList_ = Gtk::make_managed<RecyclingRowList>(RecyclingRowList::Rows{
        [this]() { return layout_.rows.size(); }, [this](std::size_t row) { return kindOf(layout_.rows[row]); },
        [this](int kind) { return makeRow(kind); },
        [this](Gtk::Widget& widget, std::size_t row) { bindRow(widget, row); }});
    rowList_->set_margin_top(8);
    rowList_->set_margin_bottom(8);
    scroller_.set_child(*rowList_);
    rowList_->followScrolling(scroller_.get_vadjustment());
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    append(scroller_);

    // Footer: the settings window on the tab stored last.
    auto* footerDivider = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
    footerDivider->set_margin_start(14);
    footerDivider->set_margin_end(14);
    append(*footerDivider);
    auto* settings = Gtk::make_managed<StyledSidebarRow>("gearshape", "Settings", false, [this]() {
        // An empty tab name is what opens settings on the tab stored last.
        activate_action("app.settings", Glib::Variant<Glib::ustring>::create(""));
    });
    settings->set_margin_start(14);
    settings->set_margin_end(14);
    settings->set_margin_top(2);
    settings->set_margin_bottom(10);
    append(*settings);

    // Each change signal from the model rebuilds the rows.
    modelConnection_ = viewModel_.signalChanged().connect([this]() { refresh(); });
    auto& center = NotificationCenter::defaultCenter();
    syncObserver_ = center.observe(notifications::webContentDidSync, [this]() {
        viewModel_.loadGems();
        viewModel_.loadBookmarks();
        viewModel_.refreshConversations();
    });
    bookmarksObserver_ = center.observe(notifications::bookmarksDidChange, [this]() { viewModel_.loadBookmarks(); });
    // Entering the window reads the lists, unless they were just read (an overlay reads them
    // each time it opens the sidebar, which is when the sidebar first enters the window).
    signal_realize().connect([this]() {
        if (!viewModel_.hasLoadedGems()) viewModel_.loadGems();
        if (!viewModel_.hasLoadedBookmarks()) viewModel_.loadBookmarks();
        viewModel_.refreshConversations();
    });
    // Builds the first layout at once, from whatever the model holds now, before any load.
    refresh();
}

SidebarView::~SidebarView() {
    // Disconnected first, so model changes during teardown do not refresh a view that is being
    // destroyed.
    modelConnection_.disconnect();
    // Closes any sheet this view presented, since its callbacks capture this.
    sheet_.close();
    // The search fields belong to this view, not to the rows that show them.
    for (auto* field : {gemSearch_.get(), historySearch_.get(), bookmarkSearch_.get()}) removeFromParent(*field);
}

void SidebarView::refresh() {
    // state_ holds what only this view knows: which sections are searching, their queries, and the
    // collapsed folders.
    layout_ = SidebarRows::build(viewModel_, state_);
    // The rows in view are shown again; a search field stays in its place, with the focus.
    rowList_->reload();
    // Writing the queries back keeps the fields in line with state_; setText does not report these
    // writes, so no second refresh follows.
    gemSearch_->setText(state_.gemSearchQuery);
    historySearch_->setText(state_.historySearchQuery);
    bookmarkSearch_->setText(state_.bookmarkSearchQuery);
}

// Rows that depend on a section get one kind per section (the base kind plus the section's
// number), so recycling never hands one section's widget to another section's row.
int SidebarView::kindOf(const SidebarRow& row) {
    const auto section = static_cast<int>(row.section);
    switch (row.kind) {
        case Kind::header: return headerKind;
        case Kind::navigation: return navigationKind;
        case Kind::divider: return dividerKind;
        case Kind::viewMore: return viewMoreKind;
        case Kind::gem: return gemKind;
        case Kind::conversation: return conversationKind;
        case Kind::folderHeader: return folderHeaderKind;
        case Kind::bookmark: return bookmarkKind;
        case Kind::sectionHeader: return sectionHeaderKind + section;
        case Kind::searchField: return searchFieldKind + section;
        case Kind::emptyState: return emptyStateKind + section;
    }
    // Reached only for a kind value outside the listed enumerators.
    return headerKind;
}

Gtk::Widget* SidebarView::makeRow(int kind) {
    auto* holder = Gtk::make_managed<SidebarRowHolder>();
    // Record kinds get their reusable child now, still unbound; every other kind gets an empty
    // holder that bindRow fills.
    if (kind == gemKind || kind == conversationKind) {
        holder->append(
            *Gtk::make_managed<StyledSidebarRow>(kind == gemKind ? "diamond.fill" : "bubble.left", "", false, nullptr));
    } else if (kind == folderHeaderKind) {
        SidebarFolderHeader::Actions actions;
        actions.onToggle = [this](const BookmarkFolder& folder) {
            // A folder with no id cannot be toggled or recoloured, so these actions do nothing for
            // it.
            if (folder.id) toggleFolder(*folder.id);
        };
        actions.onColor = [this](const BookmarkFolder& folder, const std::string& color) {
            if (folder.id) viewModel_.updateFolderColor(*folder.id, color);
        };
        actions.onDelete = [this](const BookmarkFolder& folder) { confirmDeleteFolder(folder); };
        holder->append(*Gtk::make_managed<SidebarFolderHeader>(std::move(actions)));
    } else if (kind == bookmarkKind) {
        holder->append(*Gtk::make_managed<SidebarBookmarkRow>(
            [this](const BookmarkedChat& bookmark) {
                if (callbacks_.onSelectBookmark) callbacks_.onSelectBookmark(bookmark);
            },
            [this](const BookmarkedChat& bookmark) { organize(bookmark); }));
    }
    return holder;
}

namespace {

// A gem or conversation line: its symbol and title, and a click that selects its item.
template <typename Item>
void bindLine(Gtk::Widget* child, const std::vector<Item>& items, std::size_t index, const char* symbol,
              const std::function<void(const Item&)>& select) {
    auto* line = dynamic_cast<StyledSidebarRow*>(child);
    // A child of another type, or an index past the list, leaves the line as it was.
    if (!line || index >= items.size()) return;
    const Item& item = items[index];
    // select is captured by reference; it refers to a member of callbacks_, which lives as long as
    // the view.
    line->setContent(symbol, item.title, [&select, item]() {
        if (select) select(item);
    });
}

}  // namespace

void SidebarView::bindRow(Gtk::Widget& widget, std::size_t index) {
    auto* holder = dynamic_cast<SidebarRowHolder*>(&widget);
    if (!holder || index >= layout_.rows.size()) return;
    const auto& row = layout_.rows[index];
    auto* child = holder->get_first_child();
    const auto& groups = viewModel_.bookmarkGroups();
    switch (row.kind) {
        case Kind::gem: bindLine(child, layout_.gems, row.item, "diamond.fill", callbacks_.onSelectGem); return;
        case Kind::conversation:
            bindLine(child, layout_.conversations, row.item, "bubble.left", callbacks_.onSelectConversation);
            return;
        case Kind::folderHeader: {
            auto* header = dynamic_cast<SidebarFolderHeader*>(child);
            // row.group and row.item index the model's groups; an index out of range, or a group
            // with no folder, leaves the widget unbound.
            if (header && row.group < groups.size() && groups[row.group].folder)
                header->show(*groups[row.group].folder, row.count, row.collapsed);
            return;
        }
        case Kind::bookmark: {
            auto* line = dynamic_cast<SidebarBookmarkRow*>(child);
            if (line && row.group < groups.size() && row.item < groups[row.group].items.size())
                line->show(*groups[row.group].items[row.item], row.indented);
            return;
        }
        case Kind::header:
        case Kind::navigation:
        case Kind::divider:
        case Kind::sectionHeader:
        case Kind::searchField:
        case Kind::emptyState:
        case Kind::viewMore: break;
    }
    // The other lines show only what their row says: the same row needs nothing new.
    if (holder->shown == row) return;
    while (auto* old = holder->get_first_child()) holder->remove(*old);
    // Cleared before building, so a row that builds nothing leaves the holder empty and unmatched,
    // and the next bind tries again.
    holder->shown.reset();
    auto* content = buildRow(row);
    if (!content) return;
    // A search field may still sit in another holder from an earlier bind, and a widget can have
    // only one parent, so it is detached before it is appended here.
    removeFromParent(*content);
    holder->append(*content);
    holder->shown = row;
}

Gtk::Widget* SidebarView::buildRow(const SidebarRow& row) {
    switch (row.kind) {
        case Kind::header: return buildHeader();
        case Kind::navigation: {
            static const char* const symbols[] = {"square.and.pencil", "star", "command"};
            static const char* const titles[] = {"New chat", "My stuff", "Command Palette"};
            // row.item picks one of the three entries modulo 3; item 4, for example, gives index
            // 1, "My stuff".
            const auto i = row.item % 3;
            return Gtk::make_managed<StyledSidebarRow>(symbols[i], titles[i], false, [this, i]() {
                const auto& action =
                    i == 0 ? callbacks_.onNewChat : (i == 1 ? callbacks_.onMyStuff : callbacks_.onCommandPalette);
                if (action) action();
            });
        }
        case Kind::divider: return divider();
        case Kind::sectionHeader: return buildSectionHeader(row);
        case Kind::searchField: return searchField(row.section);
        case Kind::emptyState: return buildEmptyState(row.section);
        case Kind::viewMore: return buildViewMore();
        // Records are shown by the reusable widgets their holders keep.
        case Kind::gem:
        case Kind::conversation:
        case Kind::folderHeader:
        case Kind::bookmark: break;
    }
    return nullptr;
}

Gtk::Widget* SidebarView::buildHeader() {
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    header->set_margin_bottom(4);
    auto* icon = Gtk::make_managed<Gtk::Image>();
    markDecorative(*icon);
    auto theme = Gtk::IconTheme::get_for_display(get_display());
    // Uses the app's own icon when the icon theme of this display has it, and a generic symbol
    // otherwise.
    if (theme && theme->has_icon(build::appId)) {
        icon->set_from_icon_name(build::appId);
    } else {
        icon->set_from_icon_name(SymbolIcons::iconName("sparkles"));
    }
    icon->set_pixel_size(30);
    icon->set_hexpand(true);
    icon->set_halign(Gtk::Align::START);
    header->append(*icon);
    auto* close = Gtk::make_managed<Gtk::Button>();
    auto* symbol = SymbolIcons::image("sidebar.left", 14);
    symbol->add_css_class("dim-label");
    close->set_child(*symbol);
    close->set_has_frame(false);
    close->set_size_request(24, 24);
    close->set_tooltip_text("Close Sidebar");
    setAccessibleLabel(*close, "Close Sidebar");
    close->signal_clicked().connect([this]() {
        if (callbacks_.onClose) callbacks_.onClose();
    });
    header->append(*close);
    return header;
}

Gtk::Widget* SidebarView::buildSectionHeader(const SidebarRow& row) {
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    const char* title =
        row.section == Section::gems ? "Gems" : (row.section == Section::history ? "History" : "Bookmarks");
    auto* label = Gtk::make_managed<StyledSectionHeader>(title);
    label->set_hexpand(true);
    header->append(*label);
    const auto section = row.section;
    // Captures row and title by reference, which is safe because it runs only inside this
    // function.
    auto searchToggle = [&]() {
        return iconButton(row.searching ? "xmark" : "magnifyingglass",
                          std::string(row.searching ? "Close Search " : "Search ") + title,
                          [this, section]() { toggleSearch(section); });
    };
    // The last button gets an end margin of 4: for history without search that is Refresh, and
    // with search it is the search toggle.
    Gtk::Button* last = nullptr;
    switch (section) {
        case Section::gems:
            header->append(*iconButton("arrow.clockwise", "Sync Gems", [this]() { syncGems(); }));
            if (row.hasSearch) header->append(*searchToggle());
            last = iconButton("slider.horizontal.3", "Manage Gems", [this]() {
                activate_action("app.settings", Glib::Variant<Glib::ustring>::create("gems"));
            });
            break;
        case Section::history:
            last = iconButton("arrow.clockwise", "Refresh History", [this]() { viewModel_.refreshConversations(); });
            if (row.hasSearch) {
                header->append(*last);
                last = searchToggle();
            }
            break;
        case Section::bookmarks:
            header->append(*iconButton("folder.badge.plus", "New Folder", [this]() { showNewFolder(); }));
            if (row.hasSearch) header->append(*searchToggle());
            last = iconButton("slider.horizontal.3", "Manage Bookmarks", [this]() {
                activate_action("app.settings", Glib::Variant<Glib::ustring>::create("bookmarks"));
            });
            break;
        case Section::none: break;
    }
    if (last) {
        last->set_margin_end(4);
        header->append(*last);
    }
    return header;
}

Gtk::Widget* SidebarView::buildEmptyState(Section section) {
    // Any section other than gems and history, none included, gets the bookmarks symbol and
    // message.
    const char* symbol =
        section == Section::gems ? "diamond" : (section == Section::history ? "bubble.left" : "bookmark");
    const char* message = section == Section::gems
                              ? gemsEmptyMessage
                              : (section == Section::history ? historyEmptyMessage : bookmarksEmptyMessage);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    row->add_css_class("sidebar-empty");
    row->set_margin_start(10);
    row->set_margin_end(10);
    row->set_margin_top(8);
    row->set_margin_bottom(8);
    auto* image = SymbolIcons::image(symbol, 13);
    image->add_css_class("dim-label");
    row->append(*image);
    auto* label = Gtk::make_managed<Gtk::Label>(message);
    label->set_wrap(true);
    // The message wraps to at most two lines, and anything longer is ellipsized at the end.
    label->set_lines(2);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    label->set_xalign(0);
    label->add_css_class("dim-label");
    row->append(*label);
    return row;
}

Gtk::Widget* SidebarView::buildViewMore() {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_has_frame(false);
    button->add_css_class("sidebar-view-more");
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    auto* chevron = SymbolIcons::image("chevron.down", 10);
    chevron->add_css_class("dim-label");
    line->append(*chevron);
    auto* label = Gtk::make_managed<Gtk::Label>("View more");
    label->add_css_class("dim-label");
    label->set_xalign(0);
    label->set_hexpand(true);
    line->append(*label);
    button->set_child(*line);
    setAccessibleLabel(*button, "View more");
    button->signal_clicked().connect([this]() { viewModel_.showMoreHistory(); });
    return button;
}

// Returns the field this view owns for the section, or nullptr for none; buildRow hands out these
// same widgets, so each one moves between holders instead of being rebuilt.
SidebarSearchField* SidebarView::searchField(Section section) const {
    switch (section) {
        case Section::gems: return gemSearch_.get();
        case Section::history: return historySearch_.get();
        case Section::bookmarks: return bookmarkSearch_.get();
        case Section::none: break;
    }
    return nullptr;
}

void SidebarView::toggleSearch(Section section) {
    // Closing a search also clears its query, so a gems search holding "abc" becomes not searching
    // with an empty query, and reopening it starts empty.
    auto flip = [](bool& searching, std::string& query) {
        searching = !searching;
        if (!searching) query.clear();
    };
    switch (section) {
        case Section::gems: flip(state_.isSearchingGems, state_.gemSearchQuery); break;
        case Section::history: flip(state_.isSearchingHistory, state_.historySearchQuery); break;
        case Section::bookmarks: flip(state_.isSearchingBookmarks, state_.bookmarkSearchQuery); break;
        case Section::none: return;
    }
    refresh();
}

void SidebarView::closeSearch(Section section) {
    // Unlike toggleSearch, this always ends with the search closed, even if it was closed already;
    // it is what Escape in a field calls.
    switch (section) {
        case Section::gems: state_.gemSearchQuery.clear(), state_.isSearchingGems = false; break;
        case Section::history: state_.historySearchQuery.clear(), state_.isSearchingHistory = false; break;
        case Section::bookmarks: state_.bookmarkSearchQuery.clear(), state_.isSearchingBookmarks = false; break;
        case Section::none: return;
    }
    refresh();
}

void SidebarView::setSearchQuery(Section section, const std::string& query) {
    // Each keystroke rebuilds the layout with the new query, while the field itself stays in place
    // through the reload.
    switch (section) {
        case Section::gems: state_.gemSearchQuery = query; break;
        case Section::history: state_.historySearchQuery = query; break;
        case Section::bookmarks: state_.bookmarkSearchQuery = query; break;
        case Section::none: return;
    }
    refresh();
}

void SidebarView::toggleFolder(std::int64_t folderId) {
    // erase returns how many it removed: 1 means the folder was collapsed and is now open, and 0
    // means it is inserted and so becomes collapsed.
    if (!state_.collapsedFolders.erase(folderId)) state_.collapsedFolders.insert(folderId);
    refresh();
}

void SidebarView::syncGems() {
    // With no page store it returns quietly; with a store but no web view it logs an error and
    // stops before onSyncGems.
    auto page = viewModel_.webViewStore();
    if (!page) return;
    if (!page->hasWebView()) {
        Logger::shared().error("[SharedCommandActions] Cannot sync gems: WebView is nil");
        return;
    }
    if (callbacks_.onSyncGems) callbacks_.onSyncGems(page);
}

void SidebarView::present(std::unique_ptr<SheetWindow> sheet) { sheet_.present(std::move(sheet), this); }

void SidebarView::showNewFolder() {
    present(std::make_unique<NewFolderView>([this](const std::string& name) { viewModel_.createFolder(name); }));
}

void SidebarView::organize(const BookmarkedChat& bookmark) {
    // info is captured by value below, so the choice applies to this conversation even if the row
    // is rebound while the picker is open.
    auto info = FolderPickerInfo::make(bookmark.conversationId, bookmark.folderId);
    auto picker = std::make_unique<FolderPickerView>(
        viewModel_.folders(), info.currentFolderId,
        [this, info](std::optional<std::int64_t> folderId) { viewModel_.assignFolder(info.conversationId, folderId); },
        [this](const std::string& name) {
            viewModel_.createFolder(name);
            // The bookmark stays where it was; the new folder joins the list.
            if (auto* shown = dynamic_cast<FolderPickerView*>(sheet_.current()))
                shown->setFolders(viewModel_.folders());
        });
    present(std::move(picker));
}

void SidebarView::confirmDeleteFolder(const BookmarkFolder& folder) {
    if (!folder.id) return;
    // The id is copied out, so the confirm callback does not depend on `folder` staying alive.
    const auto id = *folder.id;
    present(std::make_unique<ConfirmSheet>("Delete Folder", viewModel_.deleteFolderMessage(folder), "Delete Folder",
                                           [this, id]() { viewModel_.deleteFolder(id); }));
}

std::vector<std::string> SidebarView::gemRowTitles() const {
    std::vector<std::string> titles;
    for (const auto& gem : layout_.gems) titles.push_back(gem.title);
    return titles;
}

std::vector<std::string> SidebarView::historyRowTitles() const {
    std::vector<std::string> titles;
    for (const auto& conversation : layout_.conversations) titles.push_back(conversation.title);
    return titles;
}

std::vector<std::string> SidebarView::bookmarkRowTitles() const {
    std::vector<std::string> titles;
    const auto& groups = viewModel_.bookmarkGroups();
    for (const auto& row : layout_.rows) {
        // Indexes groups without range checks, so it relies on layout_ having been built from
        // these same groups.
        if (row.kind == Kind::bookmark) titles.push_back(groups[row.group].items[row.item]->title);
    }
    return titles;
}

std::vector<std::string> SidebarView::folderHeaders() const {
    std::vector<std::string> headers;
    const auto& groups = viewModel_.bookmarkGroups();
    for (const auto& row : layout_.rows) {
        if (row.kind == Kind::folderHeader)
            headers.push_back(groups[row.group].folder->name + " " + std::to_string(row.count));
    }
    return headers;
}

SidebarView::Callbacks SidebarView::forPage(std::shared_ptr<const SharedCommandActions> commands,
                                            std::function<std::shared_ptr<WebViewStore>()> page,
                                            std::shared_ptr<DatabaseManager> database,
                                            std::shared_ptr<ToastManager> toasts, std::function<void()> close,
                                            std::function<void()> commandPalette) {
    // Runs `action` on the page of the moment, then closes the sidebar.
    auto onPage = [page, close](auto action) {
        // The returned callback forwards any item arguments, so one wrapper fits both plain
        // actions and item selections; close runs even when there is no page.
        return [page, close, action](const auto&... item) {
            if (auto store = page()) action(store, item...);
            close();
        };
    };
    Callbacks callbacks;
    callbacks.onNewChat = onPage([commands](const auto& store) { commands->newChat(store); });
    callbacks.onSelectGem =
        onPage([commands, toasts](const auto& store, const Gem& gem) { commands->openGem(gem, store, toasts); });
    callbacks.onSelectConversation =
        onPage([commands, toasts](const auto& store, const ChatConversation& conversation) {
            commands->openChat(conversation, store, toasts);
        });
    callbacks.onSelectBookmark =
        onPage([commands, database, toasts](const auto& store, const BookmarkedChat& bookmark) {
            commands->openBookmark(bookmark, store, database, toasts);
        });
    callbacks.onMyStuff = onPage([](const auto& store) { store->load(geminiMyStuffURL); });
    // Closes the sidebar, then opens the palette; this one needs no page.
    callbacks.onCommandPalette = [close, commandPalette]() {
        close();
        if (commandPalette) commandPalette();
    };
    callbacks.onSyncGems = [commands, database, toasts](const std::shared_ptr<WebViewStore>& store) {
        // Nothing to say when it worked (the lists fill); a failure the user asked for says why.
        commands->syncGems(database, store, [toasts](int, std::exception_ptr error) {
            if (error && toasts) toasts->show("Sync failed: " + describeError(error));
        });
    };
    // The header's close button calls the same close that every page action ends with.
    callbacks.onClose = close;
    return callbacks;
}

}  // namespace tavrin
