#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/Command.hpp"

namespace tavrin {

class AppSetup;
class DatabaseManager;
class SplitPanelViewModel;
class ToastManager;
class WebViewStore;

// The commands that the palettes, the footers, the sidebars and the tray menu share, carried
// out on a hosted Gemini page. Made once by the application with the services it needs and
// handed to every surface; each operation is given the page it acts on and the database of the
// surface's profile (an operation without one throws std::invalid_argument); a missing
// ToastManager shows no toast. Main thread only.
class SharedCommandActions {
public:
    using StorePtr = std::shared_ptr<WebViewStore>;
    using DatabasePtr = std::shared_ptr<DatabaseManager>;
    using ToastsPtr = std::shared_ptr<ToastManager>;

    // What the commands need of the surfaces above them; every one must be given.
    struct Services {
        // A new window of `profileId` for a workspace.
        std::function<void(const Workspace& workspace, const std::string& profileId)> openWorkspaceWindow;
        // Asks whether to remove a bookmark whose conversation was not found, over the page's
        // window; answers once.
        std::function<void(const BookmarkedChat& bookmark, const StorePtr& page, std::function<void(bool remove)>)>
            confirmBookmarkRemoval;
    };

    // Throws std::invalid_argument when a service is missing.
    explicit SharedCommandActions(Services services);

    // How long an opened bookmark's page has before it is checked.
    static std::chrono::milliseconds bookmarkCheckDelay;

    // True when the command was carried out here (opening a gem, bookmark or chat, inserting a
    // slash command), false when the caller must finish it (the commands that are the surface's
    // named actions, and loading a workspace).
    bool execute(const Command& command, const StorePtr& store, const DatabasePtr& database,
                 const ToastsPtr& toasts) const;

    void openGem(const Gem& gem, const StorePtr& store, const ToastsPtr& toasts) const;
    void openBookmark(const BookmarkedChat& bookmark, const StorePtr& store, const DatabasePtr& database,
                      const ToastsPtr& toasts) const;
    void openChat(const ChatConversation& conversation, const StorePtr& store, const ToastsPtr& toasts) const;
    // The Gemini origin in the page (the sidebar's "New Chat").
    void newChat(const StorePtr& store) const;
    void createGem(const StorePtr& store, const ToastsPtr& toasts) const;
    void viewAllGems(const StorePtr& store, const ToastsPtr& toasts) const;
    // Syncs the account's gems from the page into the database.
    void syncGems(const DatabasePtr& database, const StorePtr& store, const ToastsPtr& toasts) const;
    // The same sync, telling `done` the number of gems or the error instead of showing a toast.
    void syncGems(const DatabasePtr& database, const StorePtr& store,
                  std::function<void(int count, std::exception_ptr error)> done) const;
    // A one-panel window of `profileId` on the bookmark.
    void openBookmarkInNewWindow(const BookmarkedChat& bookmark, const std::string& profileId) const;
    void openWorkspaceWindow(const Workspace& workspace, const std::string& profileId) const;
    void openGemInNewTab(const Gem& gem, SplitPanelViewModel& panels, const std::shared_ptr<AppSetup>& appSetup,
                         const ToastsPtr& toasts) const;
    void openChatInNewTab(const ChatConversation& conversation, SplitPanelViewModel& panels,
                          const std::shared_ptr<AppSetup>& appSetup, const ToastsPtr& toasts) const;

    // The page addresses.
    static std::string gemAddress(const Gem& gem);
    static std::string pathAddress(const std::string& path);
    static bool isValidAddress(const std::string& address);

private:
    static void openInNewPanel(const std::string& address, const std::string& title, SplitPanelViewModel& panels,
                               const std::shared_ptr<AppSetup>& appSetup, const ToastsPtr& toasts);
    static void insertSlashCommand(const SlashCommand& command, const StorePtr& store);
    void checkOpenedBookmark(const BookmarkedChat& bookmark, const StorePtr& store, const DatabasePtr& database,
                             const ToastsPtr& toasts) const;

    Services services_;
};

}  // namespace tavrin
