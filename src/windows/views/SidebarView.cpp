#include "windows/views/SidebarView.hpp"

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "ui/SymbolIcons.hpp"
#include "bridge/WebViewStore.hpp"
#include "bridge/SharedCommandActions.hpp"
#include "core/AppConstants.hpp"
#include "core/NotificationNames.hpp"
#include "windows/views/StyledSectionHeader.hpp"
#include "windows/views/StyledSidebarRow.hpp"

namespace tavrin {

namespace {

void clear(Gtk::Box& box) {
    while (auto* child = box.get_first_child()) box.remove(*child);
}

}  // namespace

SidebarView::SidebarView(SidebarViewModel& viewModel, Callbacks callbacks)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      viewModel_(viewModel),
      callbacks_(std::move(callbacks)),
      content_(Gtk::Orientation::VERTICAL, 4),
      gems_(Gtk::Orientation::VERTICAL, 4),
      history_(Gtk::Orientation::VERTICAL, 4),
      bookmarks_(Gtk::Orientation::VERTICAL, 4) {
    add_css_class("background");
    add_css_class("tavrin-sidebar");
    set_size_request(sidebarWidth, -1);
    set_vexpand(true);

    // Header: the application's name and the close button.
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    header->set_margin_start(10);
    header->set_margin_end(10);
    header->set_margin_top(8);
    header->set_margin_bottom(4);
    auto* title = Gtk::make_managed<Gtk::Label>("Tavrin");
    title->add_css_class("heading");
    title->set_hexpand(true);
    title->set_xalign(0);
    header->append(*title);
    auto* close = Gtk::make_managed<Gtk::Button>();
    close->set_child(*SymbolIcons::image("sidebar.left"));
    close->set_has_frame(false);
    close->set_tooltip_text("Close sidebar");
    close->signal_clicked().connect([this]() {
        if (callbacks_.onClose) callbacks_.onClose();
    });
    header->append(*close);
    append(*header);

    content_.set_margin_start(14);
    content_.set_margin_end(14);
    content_.set_margin_top(8);
    content_.set_margin_bottom(8);
    content_.append(*makeRow("square.and.pencil", "New chat", [this]() {
        if (callbacks_.onNewChat) callbacks_.onNewChat();
    }));
    content_.append(*makeRow("star", "My stuff", [this]() {
        if (callbacks_.onMyStuff) callbacks_.onMyStuff();
    }));
    content_.append(*makeRow("command", "Command Palette", [this]() {
        if (callbacks_.onCommandPalette) callbacks_.onCommandPalette();
    }));
    content_.append(*Gtk::make_managed<Gtk::Separator>());
    content_.append(gems_);
    content_.append(*Gtk::make_managed<Gtk::Separator>());
    content_.append(history_);
    content_.append(*Gtk::make_managed<Gtk::Separator>());
    content_.append(bookmarks_);
    scroller_.set_child(content_);
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    append(scroller_);

    // Footer: the settings window on the tab stored last.
    append(*Gtk::make_managed<Gtk::Separator>());
    auto* settings = makeRow("gearshape", "Settings", [this]() {
        if (callbacks_.onSettings) callbacks_.onSettings();
    });
    settings->set_margin_start(14);
    settings->set_margin_end(14);
    settings->set_margin_bottom(10);
    append(*settings);

    modelConnection_ = viewModel_.signalChanged().connect([this]() { rebuild(); });
    auto& center = NotificationCenter::defaultCenter();
    syncObserver_ = center.observe(notifications::webContentDidSync, [this]() {
        viewModel_.loadGems();
        viewModel_.loadBookmarks();
        viewModel_.refreshConversations();
    });
    bookmarksObserver_ = center.observe(notifications::bookmarksDidChange, [this]() { viewModel_.loadBookmarks(); });
    signal_realize().connect([this]() {
        viewModel_.loadGems();
        viewModel_.loadBookmarks();
        viewModel_.refreshConversations();
    });
    rebuild();
}

SidebarView::~SidebarView() { modelConnection_.disconnect(); }

Gtk::Button* SidebarView::makeRow(const std::string& symbol, const std::string& title, std::function<void()> action) {
    return Gtk::make_managed<StyledSidebarRow>(symbol, title, false, std::move(action));
}

void SidebarView::addSectionHeader(Gtk::Box& into, const std::string& title, Gtk::Widget* trailing) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    auto* label = Gtk::make_managed<StyledSectionHeader>(title);
    label->set_hexpand(true);
    row->append(*label);
    if (trailing) row->append(*trailing);
    into.append(*row);
}

void SidebarView::addEmptyState(Gtk::Box& into, const std::string& symbol, const std::string& message) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    row->set_margin_start(10);
    row->set_margin_end(10);
    row->set_margin_top(8);
    row->set_margin_bottom(8);
    row->append(*SymbolIcons::image(symbol));
    auto* label = Gtk::make_managed<Gtk::Label>(message);
    label->set_wrap(true);
    label->set_lines(2);
    label->set_xalign(0);
    label->add_css_class("dim-label");
    row->append(*label);
    into.append(*row);
}

void SidebarView::rebuild() {
    clear(gems_);
    clear(history_);
    clear(bookmarks_);
    gemTitles_.clear();
    historyTitles_.clear();
    bookmarkTitles_.clear();

    addSectionHeader(gems_, "Gems");
    if (viewModel_.pinnedGems().empty() && viewModel_.allGems().empty()) {
        addEmptyState(gems_, "diamond", gemsEmptyMessage);
    }
    for (const auto& gem : viewModel_.pinnedGems()) {
        gemTitles_.push_back(gem.title);
        gems_.append(*makeRow("diamond.fill", gem.title, [this, gem]() {
            if (callbacks_.onSelectGem) callbacks_.onSelectGem(gem);
        }));
    }

    auto* refresh = Gtk::make_managed<Gtk::Button>();
    refresh->set_child(*SymbolIcons::image("arrow.clockwise"));
    refresh->set_has_frame(false);
    refresh->set_tooltip_text("Refresh history");
    refresh->signal_clicked().connect([this]() { viewModel_.refreshConversations(); });
    addSectionHeader(history_, "History", refresh);
    auto conversations = viewModel_.visibleConversations();
    if (conversations.empty()) addEmptyState(history_, "bubble.left", historyEmptyMessage);
    for (const auto& conversation : conversations) {
        historyTitles_.push_back(conversation.title);
        history_.append(*makeRow("bubble.left", conversation.title, [this, conversation]() {
            if (callbacks_.onSelectConversation) callbacks_.onSelectConversation(conversation);
        }));
    }
    if (viewModel_.hasMoreHistory()) {
        history_.append(*makeRow("chevron.down", "View more", [this]() { viewModel_.showMoreHistory(); }));
    }

    addSectionHeader(bookmarks_, "Bookmarks");
    for (const auto& group : viewModel_.bookmarkGroups()) {
        auto* folder = Gtk::make_managed<Gtk::Label>(group.folder ? group.folder->name : "Unfiled");
        folder->set_xalign(0);
        folder->add_css_class("caption");
        bookmarks_.append(*folder);
        for (const auto& bookmark : group.items) {
            bookmarkTitles_.push_back(bookmark.title);
            bookmarks_.append(*makeRow("bookmark.fill", bookmark.title, [this, bookmark]() {
                if (callbacks_.onSelectBookmark) callbacks_.onSelectBookmark(bookmark);
            }));
        }
    }
}

SidebarView::Callbacks SidebarView::forPage(std::shared_ptr<const SharedCommandActions> commands,
                                            std::function<std::shared_ptr<WebViewStore>()> page,
                                            std::shared_ptr<DatabaseManager> database,
                                            std::shared_ptr<ToastManager> toasts, std::function<void()> close,
                                            std::function<void()> commandPalette) {
    // Runs `action` on the page of the moment, then closes the sidebar.
    auto onPage = [page, close](auto action) {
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
    callbacks.onCommandPalette = [close, commandPalette]() {
        close();
        if (commandPalette) commandPalette();
    };
    callbacks.onSettings = [commands]() { commands->showSettings(); };
    callbacks.onClose = close;
    return callbacks;
}

std::vector<std::string> SidebarView::gemRowTitles() const { return gemTitles_; }
std::vector<std::string> SidebarView::historyRowTitles() const { return historyTitles_; }
std::vector<std::string> SidebarView::bookmarkRowTitles() const { return bookmarkTitles_; }

}  // namespace tavrin
