/*
 * Turns a Ctrl+digit press into opening a gem or a bookmarked chat in the given page. The gem
 * repository is asked first, then the bookmark repository. A lookup that throws is logged and
 * counts as no match. When neither holds the key and the page can sync gems, the sync runs and its
 * callback looks for the gem once more, then opens it or toasts that nothing is assigned. Every
 * open checks the address before loading it, then toasts the item's title.
 */
#include "library/GemShortcutHandler.hpp"

#include <exception>

#include <glib.h>

#include "core/LogText.hpp"
#include "core/AppConstants.hpp"
#include "storage/BookmarkedChatRepository.hpp"
#include "storage/GemRepository.hpp"
#include "core/Logger.hpp"
#include "storage/ToastManager.hpp"
#include "core/ErrorDescription.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

void showToast(const std::shared_ptr<ToastManager>& toasts, const std::string& title) {
    // A null toast manager only means no toast is shown; the rest of the flow goes on.
    if (toasts) toasts->show(title);
}

std::optional<Gem> lookUpGem(const GemRepository& gems, const std::string& key) {
    // Database failures are logged and reported as no gem, so a broken lookup falls through to the
    // bookmark and the sync.
    try {
        return gems.gemForShortcutKey(key);
    } catch (const std::exception& error) {
        log().error(std::string("Failed to get gem by shortcut: ") + error.what());
        return std::nullopt;
    }
}

bool isValidAddress(const std::string& address) { return g_uri_is_valid(address.c_str(), G_URI_FLAGS_NONE, nullptr); }

void open(const std::string& address, const std::string& title, const char* invalidMessage,
          const std::optional<GemShortcutHandler::Page>& page, const std::shared_ptr<ToastManager>& toasts) {
    // An address that fails GLib's URI check is only logged: there is no page load and no toast.
    if (!isValidAddress(address)) {
        log().error(invalidMessage + LogText::address(address));
        return;
    }
    // A page without a load function still gets the toast.
    if (page && page->load) page->load(address);
    showToast(toasts, title);
}

void openGem(const Gem& gem, const std::optional<GemShortcutHandler::Page>& page,
             const std::shared_ptr<ToastManager>& toasts) {
    // A gem's address is geminiHomeURL, then "/gem/", then its id; for id "abc" it ends in
    // "/gem/abc".
    open(geminiHomeURL + "/gem/" + gem.gemId, gem.title, "Invalid gem URL: ", page, toasts);
}

}  // namespace

std::string GemShortcutHandler::displayName(const std::string& key) { return "Ctrl+" + key; }

void GemShortcutHandler::handleGemShortcut(const std::string& key, const std::optional<Page>& page,
                                           const GemRepository& gemRepository,
                                           const BookmarkedChatRepository& bookmarkRepository,
                                           const std::shared_ptr<ToastManager>& toastManager) {
    log().info("Handling shortcut for " + displayName(key) + ".");

    if (auto gem = lookUpGem(gemRepository, key)) {
        openGem(*gem, page, toastManager);
        return;
    }

    std::optional<BookmarkedChat> bookmark;
    try {
        bookmark = bookmarkRepository.bookmarkForShortcutKey(key);
    } catch (const std::exception& error) {
        log().error(std::string("Failed to get bookmark by shortcut: ") + error.what());
    }
    if (bookmark) {
        // The stored url is appended to geminiHomeURL with no separator, and the URI check sees
        // the joined string.
        open(geminiHomeURL + bookmark->url, bookmark->title, "Invalid bookmark URL: ", page, toastManager);
        return;
    }

    const std::string unassigned = "No gem or bookmark assigned to " + displayName(key);
    // Without a page, or with a page that cannot sync, the unassigned toast is shown at once.
    if (!page || !page->syncGems) {
        showToast(toastManager, unassigned);
        return;
    }

    // The repository is copied: the sync may outlive the caller's reference.
    GemRepository gems = gemRepository;
    // Everything is captured by value, the page included, because the callback may run after this
    // call returns. The int argument is ignored and only the error decides. The second attempt
    // looks only for a gem and starts no further sync.
    page->syncGems([key, page, gems, toastManager, unassigned](int, std::exception_ptr error) {
        if (error) {
            log().error("Sync failed: " + describeError(error));
            showToast(toastManager, "Sync failed");
            return;
        }
        if (auto gem = lookUpGem(gems, key)) {
            openGem(*gem, page, toastManager);
        } else {
            showToast(toastManager, unassigned);
        }
    });
}

}  // namespace tavrin
