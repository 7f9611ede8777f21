/*
 * Carries out the commands shared by every surface, working on a page handle and a profile's
 * database. These cover navigation to gems, chats and bookmarks, slash-command insertion, gem
 * sync, and opening addresses in new panels or workspace windows. Addresses are built from
 * geminiHomeURL and checked by isValidAddress before any load. Toasts are always posted through
 * the main queue and skipped when no toast manager is given. Opening a bookmark schedules a
 * delayed check that may ask, through confirmBookmarkRemoval, to delete a bookmark whose
 * conversation is missing.
 */
#include "bridge/SharedCommandActions.hpp"

#include <stdexcept>

#include <glib.h>

#include "bridge/GemSyncManager.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/SlashCommandFiles.hpp"
#include "library/BookmarkPageCheck.hpp"
#include "core/AppConstants.hpp"
#include "core/AppDirectories.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/ErrorDescription.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "storage/ToastManager.hpp"
#include "windows/SplitPanelViewModel.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

// Posts the toast to the main queue rather than showing it inline; a null manager makes this do
// nothing.
void showToast(const SharedCommandActions::ToastsPtr& toasts, const std::string& title) {
    if (!toasts) return;
    MainQueue::async([toasts, title]() { toasts->show(title); });
}

// Throws invalid_argument on a null database and otherwise returns the same pointer, so it can be
// used inline as syncGems does.
const SharedCommandActions::DatabasePtr& required(const SharedCommandActions::DatabasePtr& database) {
    if (!database) throw std::invalid_argument("A command needs the database of its surface's profile");
    return database;
}

// The toast after a failed gem sync: the page that did not load is named, other failures are
// in the log.
std::string failureText(const std::exception_ptr& error) {
    // Only a runtime_error carrying exactly the message syncGems throws for an unloaded page gets
    // its own text. Any other error, of any type, gives "Sync failed".
    try {
        std::rethrow_exception(error);
    } catch (const std::runtime_error& failure) {
        if (std::string(failure.what()) == "The Gemini page is not loaded.") return "Sync failed: the Gemini page is not loaded";
    } catch (...) {
    }
    return "Sync failed";
}

}  // namespace

// How long checkOpenedBookmark waits after the load starts before it reads the page's address and
// status.
std::chrono::milliseconds SharedCommandActions::bookmarkCheckDelay{2000};

SharedCommandActions::SharedCommandActions(Services services) : services_(std::move(services)) {
    // Both services are later called without null checks, so a missing one fails here with
    // invalid_argument.
    if (!services_.openWorkspaceWindow || !services_.confirmBookmarkRemoval) {
        throw std::invalid_argument("SharedCommandActions needs every one of its services");
    }
}

// For a gem id "abc" this gives geminiHomeURL followed by "/gem/abc". The id is not encoded, so
// isValidAddress decides whether the result is loaded.
std::string SharedCommandActions::gemAddress(const Gem& gem) { return geminiHomeURL + "/gem/" + gem.gemId; }

std::string SharedCommandActions::pathAddress(const std::string& path) { return geminiHomeURL + path; }

bool SharedCommandActions::isValidAddress(const std::string& address) {
    // Characters that a well-formed address carries only percent-encoded.
    for (unsigned char c : address) {
        // Rejects space and control bytes (up to 0x20), DEL and non-ASCII bytes (0x7f and up), and
        // the listed punctuation. A path "/app/a b" fails on its space before the URI parser is
        // asked.
        if (c <= 0x20 || c >= 0x7f || std::string_view("\"<>\\^`{|}").find(char(c)) != std::string_view::npos) {
            return false;
        }
    }
    // With no flags, GLib accepts only an absolute URI with a scheme.
    return g_uri_is_valid(address.c_str(), G_URI_FLAGS_NONE, nullptr);
}

bool SharedCommandActions::execute(const Command& command, const StorePtr& store, const DatabasePtr& database,
                                   const ToastsPtr& toasts) const {
    using Kind = CommandAction::Kind;
    const auto& action = command.action;
    // The database is demanded for every command, even kinds that never use it, so a null one
    // throws before any dispatch.
    required(database);
    switch (action.kind()) {
        // The four kinds handled here report true even when their payload is absent, in which case
        // nothing happens. The kinds below return false so the calling surface handles them.
        case Kind::openGem:
            if (action.gem()) openGem(*action.gem(), store, toasts);
            return true;
        case Kind::openBookmark:
            if (action.bookmark()) openBookmark(*action.bookmark(), store, database, toasts);
            return true;
        case Kind::insertSlashCommand:
            if (action.slashCommand()) insertSlashCommand(*action.slashCommand(), store);
            return true;
        case Kind::openChat:
            if (action.conversation()) openChat(*action.conversation(), store, toasts);
            return true;
        // The surface's own actions, and the workspace its surface loads its own way.
        case Kind::loadWorkspace:
        case Kind::syncGems:
        case Kind::createGem:
        case Kind::viewAllGems:
        case Kind::manageGems:
        case Kind::manageBookmarks:
        case Kind::manageSlashCommands:
        case Kind::manageShortcuts:
        case Kind::manageWorkspaces:
        case Kind::showExportOptions: return false;
    }
    return false;
}

void SharedCommandActions::openWorkspaceWindow(const Workspace& workspace, const std::string& profileId) const {
    services_.openWorkspaceWindow(workspace, profileId);
}

void SharedCommandActions::insertSlashCommand(const SlashCommand& command, const StorePtr& store) {
    SlashCommandFiles files(AppDirectories::slashCommandsDirectory());
    auto text = files.readText(command.filePath);
    // A file that cannot be read, or a missing store, does nothing. The prompt is focused only
    // after the insertion reports back, through a weak reference.
    if (!text || !store) return;
    log().info("[SharedCommandActions] Inserting prompt...");
    std::weak_ptr<WebViewStore> weakStore = store;
    store->insertPrompt(*text, [weakStore]() {
        log().info("[SharedCommandActions] Insert complete. Focusing prompt...");
        if (auto held = weakStore.lock()) held->focusPrompt();
    });
}

void SharedCommandActions::openGem(const Gem& gem, const StorePtr& store, const ToastsPtr& toasts) const {
    const auto address = gemAddress(gem);
    // An address that fails validation, or a missing store, leaves the page as it is and shows no
    // toast.
    if (!isValidAddress(address) || !store) return;
    store->load(address);
    showToast(toasts, gem.title);
}

void SharedCommandActions::openChat(const ChatConversation& conversation, const StorePtr& store,
                                    const ToastsPtr& toasts) const {
    const auto address = pathAddress(conversation.url);
    if (!isValidAddress(address) || !store) return;
    store->load(address);
    showToast(toasts, conversation.title);
}

void SharedCommandActions::newChat(const StorePtr& store) const {
    if (store) store->load(geminiHomeURL);
}

void SharedCommandActions::createGem(const StorePtr& store, const ToastsPtr& toasts) const {
    // Unlike openGem, the toast is posted even when there is no store to load into.
    if (store) store->load(pathAddress("/gems/create"));
    showToast(toasts, "Create Gem");
}

void SharedCommandActions::viewAllGems(const StorePtr& store, const ToastsPtr& toasts) const {
    if (store) store->load(pathAddress("/gems/view"));
    showToast(toasts, "All Gems");
}

void SharedCommandActions::openBookmark(const BookmarkedChat& bookmark, const StorePtr& store,
                                        const DatabasePtr& database, const ToastsPtr& toasts) const {
    required(database);
    const auto address = pathAddress(bookmark.url);
    if (!isValidAddress(address) || !store) return;
    store->load(address);
    checkOpenedBookmark(bookmark, store, database, toasts);
}

void SharedCommandActions::checkOpenedBookmark(const BookmarkedChat& bookmark, const StorePtr& store,
                                               const DatabasePtr& database, const ToastsPtr& toasts) const {
    auto confirm = services_.confirmBookmarkRemoval;
    // The delayed check holds the store, database and toasts strongly, so they outlive the wait.
    MainQueue::after(bookmarkCheckDelay, [bookmark, store, database, toasts, confirm]() {
        auto address = store ? store->currentURL() : std::nullopt;
        // No address yet, or a page that is not a missing conversation, counts as success and
        // shows the bookmark's title.
        if (!address) {
            showToast(toasts, bookmark.title);
            return;
        }
        if (!BookmarkPageCheck::isMissingConversation(store->mainResourceStatus(), address)) {
            showToast(toasts, bookmark.title);
            return;
        }
        log().warning("[SharedCommandActions] Bookmark navigation failed (404), asking to remove the bookmark");
        confirm(bookmark, store, [bookmark, database, toasts](bool remove) {
            if (!remove) return;
            // A failed removal is logged and stops here, so neither the change notice nor the
            // removal toast goes out.
            try {
                database->bookmarkedChatRepository().remove(bookmark.conversationId);
            } catch (const std::exception& error) {
                log().error(std::string("[SharedCommandActions] Failed to delete invalid bookmark: ") + error.what());
                return;
            }
            NotificationCenter::defaultCenter().post(notifications::bookmarksDidChange);
            showToast(toasts, "Bookmark not found and was removed");
        });
    });
}

void SharedCommandActions::syncGems(const DatabasePtr& database, const StorePtr& store, const ToastsPtr& toasts) const {
    // Success shows the count, as in "Synced 12 gems"; a failure shows failureText's message.
    syncGems(database, store, [toasts](int count, std::exception_ptr error) {
        showToast(toasts, error ? failureText(error) : "Synced " + std::to_string(count) + " gems");
    });
}

void SharedCommandActions::syncGems(const DatabasePtr& database, const StorePtr& store,
                                    std::function<void(int count, std::exception_ptr error)> done) const {
    required(database);
    WebKitWebView* page = store ? store->webView() : nullptr;
    // Both early failures report through done with a count of 0 and a runtime_error. The second
    // uses the exact message that failureText recognizes.
    if (!page) {
        log().error("[SharedCommandActions] Sync failed: no page to read the gems from");
        if (done) done(0, std::make_exception_ptr(std::runtime_error("There is no page to read the gems from.")));
        return;
    }
    // A page that never loaded (or shows a failed load) has no gems to read: that is a failure,
    // not an empty list.
    if (!store->hasLoadedPage() || store->loadFailure()) {
        const std::string reason = store->loadFailure() ? store->loadFailure()->reason : "the page has not loaded yet";
        log().error("[SharedCommandActions] Sync failed: the Gemini page is not loaded (" + reason + ")");
        if (done) done(0, std::make_exception_ptr(std::runtime_error("The Gemini page is not loaded.")));
        return;
    }
    GemSyncManager(required(database)->gemRepository())
        .syncGems(page, [done](int count, std::exception_ptr error) {
            if (error) {
                log().error("[SharedCommandActions] Sync failed: " + describeError(error));
            } else {
                log().info("[SharedCommandActions] Sync completed: " + std::to_string(count) + " gems synced.");
            }
            if (done) done(count, error);
        });
}

// Opens the bookmark as a one-address, unpinned workspace named after it, in a separate window for
// the given profile.
void SharedCommandActions::openBookmarkInNewWindow(const BookmarkedChat& bookmark, const std::string& profileId) const {
    Workspace workspace;
    workspace.name = bookmark.title;
    workspace.urls = {pathAddress(bookmark.url)};
    workspace.isPinned = false;
    services_.openWorkspaceWindow(workspace, profileId);
}

void SharedCommandActions::openGemInNewTab(const Gem& gem, SplitPanelViewModel& panels,
                                           const std::shared_ptr<AppSetup>& appSetup, const ToastsPtr& toasts) const {
    openInNewPanel(gemAddress(gem), gem.title, panels, appSetup, toasts);
}

void SharedCommandActions::openChatInNewTab(const ChatConversation& conversation, SplitPanelViewModel& panels,
                                            const std::shared_ptr<AppSetup>& appSetup, const ToastsPtr& toasts) const {
    openInNewPanel(pathAddress(conversation.url), conversation.title, panels, appSetup, toasts);
}

void SharedCommandActions::openInNewPanel(const std::string& address, const std::string& title,
                                          SplitPanelViewModel& panels, const std::shared_ptr<AppSetup>& appSetup,
                                          const ToastsPtr& toasts) {
    // An address that fails validation still adds a panel, without an address, and shows no toast.
    if (!isValidAddress(address)) {
        panels.addPanel(appSetup);
        return;
    }
    // The new panel opens on the page itself and every other panel keeps its page; with no room
    // for another panel, the page replaces the last panel's.
    if (!panels.isFull()) {
        panels.addPanel(appSetup, address);
    } else if (const auto& last = panels.panels().back().webViewStore; last && last->hasWebView()) {
        last->load(address);
    }
    showToast(toasts, title + " (New Tab)");
}

}  // namespace tavrin
