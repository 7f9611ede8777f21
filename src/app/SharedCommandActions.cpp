/*
 * Runs palette commands on a page: it builds addresses from the home URL, checks them, loads them
 * into a WebViewStore's page, and shows a toast on the main queue. Window and settings actions go
 * through hooks(), a process-wide set of callbacks that the application fills in; only the
 * bookmark-removal confirmation has a default. Opening a bookmark checks its page after
 * bookmarkCheckDelay and may offer to delete the bookmark. openInNewPanel adds a panel and retries
 * the load until that panel's page exists.
 */
#include "app/SharedCommandActions.hpp"

#include <webkit/webkit.h>

#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include <set>

#include "bridge/GObjectRef.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/SlashCommandFiles.hpp"
#include "library/BookmarkPageCheck.hpp"
#include "core/AppConstants.hpp"
#include "storage/AppDirectories.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/ToastManager.hpp"
#include "core/UserDefaults.hpp"
#include "windows/SplitPanelViewModel.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

// A null toast manager is ignored. The toast is posted to the main queue with copies of both
// arguments, so it shows on a later turn.
void showToast(const SharedCommandActions::ToastsPtr& toasts, const std::string& title) {
    if (!toasts) return;
    MainQueue::async([toasts, title]() { toasts->show(title); });
}

// With no database given, the active profile's database is used.
SharedCommandActions::DatabasePtr databaseOrActive(const SharedCommandActions::DatabasePtr& database) {
    if (database) return database;
    return DatabaseManager::forProfile(ProfileManager::shared().activeProfileId());
}

// Asks in an alert over the page's window; the bookmark stays unless the user says remove.
void confirmRemovalWithAlert(const BookmarkedChat& bookmark, WebKitWebView* page, std::function<void(bool)> answer) {
    // Made with new because it must outlive this call. It is deleted only in a later turn, after
    // its response handler has returned.
    auto* dialog = new Gtk::MessageDialog("Conversation not found", false, Gtk::MessageType::WARNING,
                                          Gtk::ButtonsType::NONE, true);
    if (page) {
        if (auto* root = gtk_widget_get_root(GTK_WIDGET(page)); root && GTK_IS_WINDOW(root)) {
            dialog->set_transient_for(*Glib::wrap(GTK_WINDOW(root)));
        }
    }
    dialog->set_secondary_text("The conversation of the bookmark \u201c" + bookmark.title +
                               "\u201d could not be found. Remove the bookmark?");
    dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
    dialog->add_button("Remove", Gtk::ResponseType::OK)->add_css_class("destructive-action");
    // Cancel is the default, so pressing Enter keeps the bookmark.
    dialog->set_default_response(Gtk::ResponseType::CANCEL);
    dialog->signal_response().connect([dialog, answer](int response) {
        dialog->hide();
        answer(response == Gtk::ResponseType::OK);
        MainQueue::async([dialog]() { delete dialog; });
    });
    dialog->show();
}

}  // namespace

// Not const, so it can be set before a bookmark is opened to change how long the check waits.
std::chrono::milliseconds SharedCommandActions::bookmarkCheckDelay{2000};

// A function-local static, built once. Only confirmBookmarkRemoval has a value at first; the other
// hooks stay empty until the application sets them.
SharedCommandActions::Hooks& SharedCommandActions::hooks() {
    static Hooks hooks = [] {
        Hooks initial;
        initial.confirmBookmarkRemoval = confirmRemovalWithAlert;
        return initial;
    }();
    return hooks;
}

std::string SharedCommandActions::gemAddress(const Gem& gem) { return geminiHomeURL + "/gem/" + gem.gemId; }

std::string SharedCommandActions::pathAddress(const std::string& path) { return geminiHomeURL + path; }

// For example, an address with a space fails at the first check; a pure path like "/x" passes that
// check but fails g_uri_is_valid, which needs a scheme.
bool SharedCommandActions::isValidAddress(const std::string& address) {
    // Characters that a well-formed address carries only percent-encoded.
    for (unsigned char c : address) {
        if (c <= 0x20 || c >= 0x7f || std::string_view("\"<>\\^`{|}").find(char(c)) != std::string_view::npos) {
            return false;
        }
    }
    return g_uri_is_valid(address.c_str(), G_URI_FLAGS_NONE, nullptr);
}

// Does nothing when there is no store or the store has no page yet.
void SharedCommandActions::load(const StorePtr& store, const std::string& address) {
    if (!store) return;
    if (WebKitWebView* view = store->webView()) webkit_web_view_load_uri(view, address.c_str());
}

std::optional<std::string> SharedCommandActions::currentAddress(const StorePtr& store) {
    if (!store) return std::nullopt;
    WebKitWebView* view = store->webView();
    if (!view) return std::nullopt;
    const char* uri = webkit_web_view_get_uri(view);
    if (!uri || !*uri) return std::nullopt;
    return std::string(uri);
}

// Returns true when the kind is handled here, even when its payload is missing and nothing
// happens; false leaves loadWorkspace, manageShortcuts and showExportOptions to the caller.
bool SharedCommandActions::execute(const Command& command, const StorePtr& store, const DatabasePtr& database,
                                   const ToastsPtr& toasts) {
    using Kind = CommandAction::Kind;
    const auto& action = command.action;
    switch (action.kind()) {
        case Kind::openGem:
            if (action.gem()) openGem(*action.gem(), store, toasts);
            return true;
        case Kind::openBookmark:
            if (action.bookmark()) openBookmark(*action.bookmark(), store, database, toasts);
            return true;
        case Kind::loadWorkspace: return false;
        case Kind::insertSlashCommand:
            if (action.slashCommand()) insertSlashCommand(*action.slashCommand(), store);
            return true;
        case Kind::openChat:
            if (action.conversation()) openChat(*action.conversation(), store, toasts);
            return true;
        case Kind::syncGems:
            if (WebKitWebView* view = store ? store->webView() : nullptr) {
                // The page is retained so that it lives until the queued sync runs.
                MainQueue::async([database, held = GObjectRef<WebKitWebView>::retain(view), toasts]() {
                    syncGems(database, held.get(), toasts);
                });
            } else {
                log().error("[SharedCommandActions] Cannot sync gems: WebView is nil");
            }
            return true;
        case Kind::createGem: createGem(store, toasts); return true;
        case Kind::viewAllGems: viewAllGems(store, toasts); return true;
        case Kind::manageGems: openSettingsTab("gems"); return true;
        case Kind::manageBookmarks: openSettingsTab("bookmarks"); return true;
        case Kind::manageSlashCommands: openSettingsTab("slashCommands"); return true;
        case Kind::manageShortcuts: return false;
        case Kind::manageWorkspaces: openSettingsTab("workspaces"); return true;
        case Kind::showExportOptions: return false;
    }
    return false;
}

void SharedCommandActions::openSettingsTab(const char* tab) {
    // The tab is stored before the window is shown, so the window can open on it.
    UserDefaults::standard().setString("selectedSettingsTab", tab);
    if (hooks().showSettings) {
        hooks().showSettings();
    } else {
        log().warning("[SharedCommandActions] No settings window to open");
    }
}

void SharedCommandActions::insertSlashCommand(const SlashCommand& command, const StorePtr& store) {
    SlashCommandFiles files(AppDirectories::slashCommandsDirectory());
    auto text = files.readText(command.filePath);
    // A file that cannot be read, or a missing store, ends the command silently.
    if (!text || !store) return;
    log().info("[SharedCommandActions] Inserting prompt...");
    // A weak pointer, so the completion callback does not keep the store alive; if the store is
    // gone, no focus is given.
    std::weak_ptr<WebViewStore> weakStore = store;
    store->insertPrompt(*text, [weakStore]() {
        log().info("[SharedCommandActions] Insert complete. Focusing prompt...");
        if (auto held = weakStore.lock()) held->focusPrompt();
    });
}

void SharedCommandActions::openGem(const Gem& gem, const StorePtr& store, const ToastsPtr& toasts) {
    const auto address = gemAddress(gem);
    // An invalid address loads nothing and shows no toast.
    if (!isValidAddress(address)) return;
    load(store, address);
    showToast(toasts, gem.title);
}

void SharedCommandActions::openChat(const ChatConversation& conversation, const StorePtr& store,
                                    const ToastsPtr& toasts) {
    const auto address = pathAddress(conversation.url);
    if (!isValidAddress(address)) return;
    load(store, address);
    showToast(toasts, conversation.title);
}

void SharedCommandActions::createGem(const StorePtr& store, const ToastsPtr& toasts) {
    load(store, pathAddress("/gems/create"));
    showToast(toasts, "Create Gem");
}

void SharedCommandActions::viewAllGems(const StorePtr& store, const ToastsPtr& toasts) {
    load(store, pathAddress("/gems/view"));
    showToast(toasts, "All Gems");
}

void SharedCommandActions::openBookmark(const BookmarkedChat& bookmark, const StorePtr& store,
                                        const DatabasePtr& database, const ToastsPtr& toasts) {
    const auto address = pathAddress(bookmark.url);
    if (!isValidAddress(address)) return;
    load(store, address);
    checkOpenedBookmark(bookmark, store, database, toasts);
}

void SharedCommandActions::checkOpenedBookmark(const BookmarkedChat& bookmark, const StorePtr& store,
                                               const DatabasePtr& database, const ToastsPtr& toasts) {
    // The lambda holds the store and database until the timer fires.
    MainQueue::after(bookmarkCheckDelay, [bookmark, store, database, toasts]() {
        WebKitWebView* view = store ? store->webView() : nullptr;
        auto address = currentAddress(store);
        // With no page or address to judge, the bookmark counts as opened.
        if (!view || !address) {
            showToast(toasts, bookmark.title);
            return;
        }
        std::optional<int> status;
        if (WebKitWebResource* resource = webkit_web_view_get_main_resource(view)) {
            if (WebKitURIResponse* response = webkit_web_resource_get_response(resource)) {
                // A status code of 0 leaves the status empty, as if no response were known.
                if (guint code = webkit_uri_response_get_status_code(response); code != 0) status = int(code);
            }
        }
        if (!BookmarkPageCheck::isMissingConversation(status, address)) {
            showToast(toasts, bookmark.title);
            return;
        }
        log().warning("[SharedCommandActions] Bookmark navigation failed (404), asking to remove the bookmark");
        auto& confirm = hooks().confirmBookmarkRemoval;
        // With no confirmation hook set, a missing conversation is only logged.
        if (!confirm) return;
        confirm(bookmark, view, [bookmark, database, toasts](bool remove) {
            if (!remove) return;
            // If the removal throws, the error is logged and no change is posted.
            try {
                databaseOrActive(database)->bookmarkedChatRepository().remove(bookmark.conversationId);
            } catch (const std::exception& error) {
                log().error(std::string("[SharedCommandActions] Failed to delete invalid bookmark: ") + error.what());
                return;
            }
            NotificationCenter::defaultCenter().post(notifications::bookmarksDidChange);
            showToast(toasts, "Bookmark not found and was removed");
        });
    });
}

void SharedCommandActions::syncGems(const DatabasePtr& database, WebKitWebView* page, const ToastsPtr& toasts) {
    auto& sync = hooks().syncGems;
    if (!sync) {
        log().error("[SharedCommandActions] Sync failed: gem sync is not available");
        showToast(toasts, "Sync failed");
        return;
    }
    // A count means success; without one, the error text explains the failure.
    sync(databaseOrActive(database), page, [toasts](std::optional<int> count, const std::string& error) {
        if (count) {
            log().info("[SharedCommandActions] Sync completed: " + std::to_string(*count) + " gems synced.");
            showToast(toasts, "Synced " + std::to_string(*count) + " gems");
        } else {
            log().error("[SharedCommandActions] Sync failed: " + error);
            showToast(toasts, "Sync failed");
        }
    });
}

// Opens a one-page workspace with the bookmark's address, unpinned, in the active profile.
void SharedCommandActions::openBookmarkInNewWindow(const BookmarkedChat& bookmark) {
    Workspace workspace;
    workspace.name = bookmark.title;
    workspace.urls = {pathAddress(bookmark.url)};
    workspace.isPinned = false;
    if (hooks().openWorkspaceWindow) {
        hooks().openWorkspaceWindow(workspace, ProfileManager::shared().activeProfileId());
    } else {
        log().warning("[SharedCommandActions] No window to open the bookmark in");
    }
}

void SharedCommandActions::openGemInNewTab(const Gem& gem, SplitPanelViewModel& panels,
                                           const std::shared_ptr<AppSetup>& appSetup, const ToastsPtr& toasts) {
    openInNewPanel(gemAddress(gem), gem.title, panels, appSetup, toasts);
}

void SharedCommandActions::openChatInNewTab(const ChatConversation& conversation, SplitPanelViewModel& panels,
                                            const std::shared_ptr<AppSetup>& appSetup, const ToastsPtr& toasts) {
    openInNewPanel(pathAddress(conversation.url), conversation.title, panels, appSetup, toasts);
}

void SharedCommandActions::openInNewPanel(const std::string& address, const std::string& title,
                                          SplitPanelViewModel& panels, const std::shared_ptr<AppSetup>& appSetup,
                                          const ToastsPtr& toasts) {
    // The ids before the add tell which panel is new.
    std::set<std::string> before;
    for (const auto& panel : panels.panels()) before.insert(panel.id);
    panels.addPanel(appSetup);
    if (!isValidAddress(address)) return;
    showToast(toasts, title + " (New Tab)");

    // The model appends the panel a turn later, and its page exists only once its view is on
    // screen: the address goes to that new panel (or, with no room for one, to the last
    // panel) as soon as its page is there. The connection tells whether the model still lives.
    const bool wasFull = before.size() >= static_cast<std::size_t>(SplitPanelViewModel::maxPanels);
    // An empty slot whose connection breaks when the model's signal goes away; deliver checks it
    // before touching panels.
    auto alive = std::make_shared<sigc::connection>(panels.signalPanelsChanged().connect([]() {}));
    auto deliver = std::make_shared<std::function<void(int)>>();
    std::weak_ptr<std::function<void(int)>> weakDeliver = deliver;
    *deliver = [address, &panels, before, wasFull, alive, weakDeliver](int attemptsLeft) {
        if (!alive->connected()) return;
        std::shared_ptr<WebViewStore> store;
        // The last panel whose id was not there before is taken as the new one.
        for (const auto& panel : panels.panels()) {
            if (!before.count(panel.id)) store = panel.webViewStore;
        }
        if (!store && wasFull && !panels.panels().empty()) store = panels.panels().back().webViewStore;
        if (store && store->webView()) {
            load(store, address);
            alive->disconnect();
            return;
        }
        auto self = weakDeliver.lock();
        if (attemptsLeft <= 0 || !self) {
            alive->disconnect();
            return;
        }
        // Retries every 50 ms, so 200 attempts give about 10 seconds before giving up.
        MainQueue::after(std::chrono::milliseconds(50), [self, attemptsLeft]() { (*self)(attemptsLeft - 1); });
    };
    // The first attempt runs on the next turn, after the model has appended the panel.
    MainQueue::async([deliver]() { (*deliver)(200); });
}

}  // namespace tavrin
