/*
 * Toggles the bookmark of the conversation a page shows. The address is parsed and matched against
 * the conversation path patterns at once; then a main-queue task checks the repository and either
 * removes the bookmark or asks the page for its title and inserts a new one. Each outcome is
 * logged, and each success posts bookmarksDidChange. The add toast offers Rename and Organize
 * buttons that forward to the caller's actions.
 */
#include "library/BookmarkToggle.hpp"

#include <chrono>
#include <exception>
#include <regex>

#include <glib.h>

#include "storage/BookmarkedChat.hpp"
#include "storage/BookmarkedChatRepository.hpp"
#include "core/LogText.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "storage/ToastManager.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

void showToast(const std::shared_ptr<ToastManager>& toasts, const std::string& title) {
    if (toasts) toasts->show(title);
}

void fail(const std::string& conversationId, const std::string& description,
          const std::shared_ptr<ToastManager>& toasts) {
    log().error("[toggleBookmark] Failed for conversation " + conversationId + ": " + description);
    showToast(toasts, "Failed to toggle bookmark");
}

}  // namespace

// GLib rejects anything that isn't an absolute URI; the path is copied out before the parsed URI
// is released.
std::optional<std::string> BookmarkToggle::path(const std::string& address) {
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return std::nullopt;
    std::string result = g_uri_get_path(uri);
    g_uri_unref(uri);
    return result;
}

std::optional<std::string> BookmarkToggle::conversationId(const std::string& pagePath) {
    // Built once. The anchors demand the whole path, and group 1 is the lower-case 16-hex id:
    // "/gem/abcdef012345/0123456789abcdef" gives "0123456789abcdef".
    static const std::regex patterns[] = {
        std::regex(R"(^\/app\/([a-f0-9]{16})$)"),
        std::regex(R"(^\/gem\/[a-f0-9]{12}\/([a-f0-9]{16})$)"),
    };
    for (const auto& pattern : patterns) {
        std::smatch match;
        if (std::regex_search(pagePath, match, pattern)) return match[1].str();
    }
    return std::nullopt;
}

void BookmarkToggle::toggleBookmark(const std::optional<Page>& page, const BookmarkedChatRepository& repository,
                                    const std::shared_ptr<ToastManager>& toastManager, RenameAction renameAction,
                                    OrganizeAction organizeAction) {
    std::optional<std::string> pagePath;
    if (page && !page->address.empty()) pagePath = path(page->address);
    // No page, an empty address and an unparsable one all end here.
    if (!pagePath) {
        log().warning("No URL available to bookmark");
        showToast(toastManager, "No page to bookmark");
        return;
    }
    log().info("[toggleBookmark] Page address: " + LogText::address(page->address));

    auto id = conversationId(*pagePath);
    if (!id) {
        log().warning("[toggleBookmark] URL does not match bookmark pattern: " + LogText::address(*pagePath));
        showToast(toastManager, "Only conversation pages can be bookmarked");
        return;
    }

    // Copies for the task, which runs after this call returns.
    BookmarkedChatRepository bookmarks = repository;
    std::string conversation = *id;
    std::string url = *pagePath;
    auto titleReader = page->conversationTitle;
    MainQueue::async([bookmarks, conversation, url, titleReader, toastManager, renameAction, organizeAction] {
        bool bookmarked = false;
        try {
            // An exception from either the check or the removal ends the task with the failure
            // toast and no notification.
            bookmarked = bookmarks.isBookmarked(conversation);
            if (bookmarked) {
                bookmarks.remove(conversation);
            }
        } catch (const std::exception& error) {
            fail(conversation, error.what(), toastManager);
            return;
        }
        if (bookmarked) {
            log().info("Bookmark removed for conversation: " + conversation);
            NotificationCenter::defaultCenter().post(notifications::bookmarksDidChange);
            showToast(toastManager, "Bookmark removed");
            return;
        }
        // Adding needs the page's title; removal did not.
        if (!titleReader) {
            fail(conversation, "the page cannot be read", toastManager);
            return;
        }
        // The completion captures its own copies, since it may run after the outer task has
        // finished.
        titleReader([bookmarks, conversation, url, toastManager, renameAction, organizeAction](
                        std::optional<std::string> title, std::optional<std::string> error) {
            if (error || !title) {
                fail(conversation, error.value_or("no title"), toastManager);
                return;
            }
            BookmarkedChat chat;
            chat.conversationId = conversation;
            chat.title = *title;
            chat.url = url;
            // The bookmark is stamped when the title arrives, not when the toggle was asked for.
            chat.dateBookmarked = DatabaseDate::now();
            try {
                bookmarks.insert(chat);
            } catch (const std::exception& insertError) {
                fail(conversation, insertError.what(), toastManager);
                return;
            }
            log().info("Bookmark added for conversation: " + conversation);
            NotificationCenter::defaultCenter().post(notifications::bookmarksDidChange);
            // The bookmark is kept and announced even when no toast can be shown.
            if (!toastManager) return;
            const std::string bookmarkTitle = *title;
            // The third argument is true only for the "Conversation" fallback title, the one the
            // page reader uses when the page gives none.
            toastManager->show(
                "'" + bookmarkTitle + "' added to bookmarks", std::string("Rename"), bookmarkTitle == "Conversation",
                [renameAction, conversation, bookmarkTitle] {
                    if (renameAction) renameAction(conversation, bookmarkTitle);
                },
                std::string("Organize"),
                [organizeAction, conversation] {
                    if (organizeAction) organizeAction(conversation);
                },
                5.0);
        });
    });
}

}  // namespace tavrin
