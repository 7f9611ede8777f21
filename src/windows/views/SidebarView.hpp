#pragma once

#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include "storage/BookmarkedChat.hpp"
#include "storage/ChatConversation.hpp"
#include "storage/Gem.hpp"
#include "core/NotificationCenter.hpp"
#include "windows/SidebarViewModel.hpp"

namespace tavrin {

class DatabaseManager;
class SharedCommandActions;
class ToastManager;
class WebViewStore;

// The content of the slide-in sidebar: new chat, "My stuff" and the command palette, the
// pinned gems, the recent conversations of the followed page, the bookmarks by folder and the
// settings entry. It hands every choice to its host through the callbacks.
class SidebarView : public Gtk::Box {
public:
    struct Callbacks {
        std::function<void()> onNewChat;
        std::function<void(const Gem&)> onSelectGem;
        std::function<void(const ChatConversation&)> onSelectConversation;
        std::function<void(const BookmarkedChat&)> onSelectBookmark;
        std::function<void()> onMyStuff;
        std::function<void()> onCommandPalette;
        std::function<void()> onSettings;
        std::function<void()> onClose;
    };

    // The callbacks of a sidebar that acts on the page `page()` gives at the time of the choice
    // (the surface's page, or a window's focused panel): each choice runs the shared command
    // there and closes the sidebar.
    static Callbacks forPage(std::shared_ptr<const SharedCommandActions> commands,
                             std::function<std::shared_ptr<WebViewStore>()> page,
                             std::shared_ptr<DatabaseManager> database, std::shared_ptr<ToastManager> toasts,
                             std::function<void()> close, std::function<void()> commandPalette);

    static constexpr const char* gemsEmptyMessage = "Sync your gems from Gemini to access them here";
    static constexpr const char* historyEmptyMessage = "Your recent conversations will show up here";

    SidebarView(SidebarViewModel& viewModel, Callbacks callbacks);
    ~SidebarView() override;

    // The rows as shown, for tests: titles of the gem, history and bookmark rows.
    std::vector<std::string> gemRowTitles() const;
    std::vector<std::string> historyRowTitles() const;
    std::vector<std::string> bookmarkRowTitles() const;

private:
    void rebuild();
    Gtk::Button* makeRow(const std::string& symbol, const std::string& title, std::function<void()> action);
    void addSectionHeader(Gtk::Box& into, const std::string& title, Gtk::Widget* trailing = nullptr);
    void addEmptyState(Gtk::Box& into, const std::string& symbol, const std::string& message);

    SidebarViewModel& viewModel_;
    Callbacks callbacks_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Box content_;
    Gtk::Box gems_;
    Gtk::Box history_;
    Gtk::Box bookmarks_;
    std::vector<std::string> gemTitles_;
    std::vector<std::string> historyTitles_;
    std::vector<std::string> bookmarkTitles_;
    ObserverToken syncObserver_;
    ObserverToken bookmarksObserver_;
    sigc::connection modelConnection_;
};

}  // namespace tavrin
