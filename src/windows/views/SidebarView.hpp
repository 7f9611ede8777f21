#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "storage/BookmarkedChat.hpp"
#include "storage/ChatConversation.hpp"
#include "library/views/SheetWindow.hpp"
#include "storage/Gem.hpp"
#include "windows/SidebarRows.hpp"
#include "windows/SidebarViewModel.hpp"

namespace tavrin {

class DatabaseManager;
class RecyclingRowList;
class SharedCommandActions;

class SidebarSearchField;
class ToastManager;
class WebViewStore;

// The content of the slide-in sidebar: new chat, "My stuff" and the command palette, the
// gems, the recent conversations of the followed page, the bookmarks by folder and the settings
// entry. One recycling list holds the whole column, so a library of thousands of bookmarks
// costs only the rows on screen. It hands every choice on a page to its host through the
// callbacks; its Settings entry and Manage buttons start the application's "app.settings"
// action on their tab, as every other way to Settings does.
class SidebarView : public Gtk::Box {
public:
    struct Callbacks {
        std::function<void()> onNewChat;
        std::function<void(const Gem&)> onSelectGem;
        std::function<void(const ChatConversation&)> onSelectConversation;
        std::function<void(const BookmarkedChat&)> onSelectBookmark;
        std::function<void()> onMyStuff;
        std::function<void()> onCommandPalette;
        // Reads the account's gems from the page (which has a web view) into the database.
        std::function<void(const std::shared_ptr<WebViewStore>& page)> onSyncGems;
        std::function<void()> onClose;
    };

    // The callbacks of a sidebar that acts on the page `page()` gives at the time of the choice
    // (the surface's page, or a window's focused panel): each choice runs the shared command
    // there and closes the sidebar. A gem sync that fails says why in a toast.
    static Callbacks forPage(std::shared_ptr<const SharedCommandActions> commands,
                             std::function<std::shared_ptr<WebViewStore>()> page,
                             std::shared_ptr<DatabaseManager> database, std::shared_ptr<ToastManager> toasts,
                             std::function<void()> close, std::function<void()> commandPalette);

    static constexpr const char* gemsEmptyMessage = "Sync your gems from Gemini to access them here";
    static constexpr const char* historyEmptyMessage = "Your recent conversations will show up here";
    static constexpr const char* bookmarksEmptyMessage = "Use Ctrl+D to bookmark conversations for quick access";

    SidebarView(SidebarViewModel& viewModel, Callbacks callbacks);
    ~SidebarView() override;

    // The rows as laid out (also those scrolled out of sight), for tests: titles of the gem,
    // history and bookmark rows, and the folder headers as "name count".
    std::vector<std::string> gemRowTitles() const;
    std::vector<std::string> historyRowTitles() const;
    std::vector<std::string> bookmarkRowTitles() const;
    std::vector<std::string> folderHeaders() const;
    const std::vector<SidebarRow>& rows() const { return layout_.rows; }
    const SidebarViewState& viewState() const { return state_; }
    // The rows on screen.
    RecyclingRowList& rowsView() { return *rowList_; }

    // The user's actions, as the controls run them.
    void toggleSearch(SidebarRow::Section section);
    void closeSearch(SidebarRow::Section section);
    void setSearchQuery(SidebarRow::Section section, const std::string& query);
    void toggleFolder(std::int64_t folderId);
    void syncGems();
    void showNewFolder();
    void organize(const BookmarkedChat& bookmark);
    void confirmDeleteFolder(const BookmarkFolder& folder);
    // The sheet shown over the sidebar (new folder, folder picker, delete confirmation), if any.
    SheetWindow* sheet() const { return sheet_.current(); }

private:
    void refresh();
    // Rows of one kind share a height and recycled widgets: one kind for each line whose content
    // is its own (a section's header, search field or empty state: the kind plus the section), one
    // for each kind of record.
    enum RowKind {
        headerKind,
        navigationKind,
        dividerKind,
        viewMoreKind,
        gemKind,
        conversationKind,
        folderHeaderKind,
        bookmarkKind,
        sectionHeaderKind = 10,
        searchFieldKind = 20,
        emptyStateKind = 30,
    };
    static int kindOf(const SidebarRow& row);
    Gtk::Widget* makeRow(int kind);
    void bindRow(Gtk::Widget& widget, std::size_t index);
    Gtk::Widget* buildRow(const SidebarRow& row);
    Gtk::Widget* buildHeader();
    Gtk::Widget* buildSectionHeader(const SidebarRow& row);
    Gtk::Widget* buildEmptyState(SidebarRow::Section section);
    Gtk::Widget* buildViewMore();
    SidebarSearchField* searchField(SidebarRow::Section section) const;
    void present(std::unique_ptr<SheetWindow> sheet);

    SidebarViewModel& viewModel_;
    Callbacks callbacks_;
    SidebarViewState state_;
    SidebarRows::Layout layout_;
    RecyclingRowList* rowList_ = nullptr;
    Gtk::ScrolledWindow scroller_;
    std::unique_ptr<SidebarSearchField> gemSearch_;
    std::unique_ptr<SidebarSearchField> historySearch_;
    std::unique_ptr<SidebarSearchField> bookmarkSearch_;
    SheetSlot sheet_;
    ObserverToken syncObserver_;
    ObserverToken bookmarksObserver_;
    sigc::connection modelConnection_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
