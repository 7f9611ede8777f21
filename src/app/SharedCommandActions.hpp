#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/Command.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

class AppSetup;
class DatabaseManager;
class SplitPanelViewModel;
class ToastManager;
class WebViewStore;

// The commands that the palettes, the footers, the sidebars and the tray menu share, carried
// out on a hosted Gemini page. Holds no state: each operation is given what it acts on. A
// missing DatabaseManager stands for the active profile's; a missing ToastManager shows no
// toast. Main thread only.
class SharedCommandActions {
public:
    using StorePtr = std::shared_ptr<WebViewStore>;
    using DatabasePtr = std::shared_ptr<DatabaseManager>;
    using ToastsPtr = std::shared_ptr<ToastManager>;

    // What the shared commands need of the surfaces above them. The application installs the
    // real ones at start-up; tests install their own.
    struct Hooks {
        // The settings window (on the tab stored in "selectedSettingsTab").
        std::function<void()> showSettings;
        // A new window of `profileId` for a workspace.
        std::function<void(const Workspace& workspace, const std::string& profileId)> openWorkspaceWindow;
        // Asks whether to remove a bookmark whose conversation was not found; answers once.
        std::function<void(const BookmarkedChat& bookmark, WebKitWebView* page, std::function<void(bool remove)>)>
            confirmBookmarkRemoval;
        // Syncs the account's gems from a page into a profile's gem table; answers once with the
        // number of gems or an error text.
        std::function<void(const DatabasePtr& database, WebKitWebView* page,
                           std::function<void(std::optional<int> count, const std::string& error)>)>
            syncGems;
    };
    static Hooks& hooks();

    // How long an opened bookmark's page has before it is checked.
    static std::chrono::milliseconds bookmarkCheckDelay;

    // True when the command was carried out here, false when the caller must finish it.
    static bool execute(const Command& command, const StorePtr& store, const DatabasePtr& database,
                        const ToastsPtr& toasts);

    static void openGem(const Gem& gem, const StorePtr& store, const ToastsPtr& toasts);
    static void openBookmark(const BookmarkedChat& bookmark, const StorePtr& store, const DatabasePtr& database,
                             const ToastsPtr& toasts);
    static void openChat(const ChatConversation& conversation, const StorePtr& store, const ToastsPtr& toasts);
    static void createGem(const StorePtr& store, const ToastsPtr& toasts);
    static void viewAllGems(const StorePtr& store, const ToastsPtr& toasts);
    static void syncGems(const DatabasePtr& database, WebKitWebView* page, const ToastsPtr& toasts);
    static void openBookmarkInNewWindow(const BookmarkedChat& bookmark);
    static void openGemInNewTab(const Gem& gem, SplitPanelViewModel& panels, const std::shared_ptr<AppSetup>& appSetup,
                                const ToastsPtr& toasts);
    static void openChatInNewTab(const ChatConversation& conversation, SplitPanelViewModel& panels,
                                 const std::shared_ptr<AppSetup>& appSetup, const ToastsPtr& toasts);

    // The page addresses.
    static std::string gemAddress(const Gem& gem);
    static std::string pathAddress(const std::string& path);
    static bool isValidAddress(const std::string& address);
    // Loads an address in the store's web view (when it still has one).
    static void load(const StorePtr& store, const std::string& address);
    // The store's current address, or none.
    static std::optional<std::string> currentAddress(const StorePtr& store);

private:
    static void openInNewPanel(const std::string& address, const std::string& title, SplitPanelViewModel& panels,
                               const std::shared_ptr<AppSetup>& appSetup, const ToastsPtr& toasts);
    static void openSettingsTab(const char* tab);
    static void insertSlashCommand(const SlashCommand& command, const StorePtr& store);
    static void checkOpenedBookmark(const BookmarkedChat& bookmark, const StorePtr& store, const DatabasePtr& database,
                                    const ToastsPtr& toasts);
};

}  // namespace tavrin
