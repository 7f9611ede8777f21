#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavrin {

class BookmarkedChatRepository;
class ToastManager;

// Bookmarks the conversation a page shows, or removes its bookmark when it has one (the
// footers' bookmark button and Ctrl+D). Keeps no state. Main thread only.
class BookmarkToggle {
public:
    using TitleCompletion = std::function<void(std::optional<std::string> title, std::optional<std::string> error)>;

    // The page to bookmark.
    struct Page {
        // The page's current address; empty when it has none.
        std::string address;
        // Reads the open conversation's title ("Conversation" when the page gives none), or fails.
        std::function<void(TitleCompletion)> conversationTitle;
    };
    using RenameAction = std::function<void(const std::string& conversationId, const std::string& title)>;
    using OrganizeAction = std::function<void(const std::string& conversationId)>;

    // Examines the address at once; the database work and the toasts follow in a main-loop task.
    static void toggleBookmark(const std::optional<Page>& page, const BookmarkedChatRepository& repository,
                               const std::shared_ptr<ToastManager>& toastManager, RenameAction renameAction,
                               OrganizeAction organizeAction);

    // The conversation identifier of a page path ("/app/<16 hex>" or "/gem/<12 hex>/<16 hex>").
    static std::optional<std::string> conversationId(const std::string& path);
    // The path of an address, without query and fragment; none when it is no address.
    static std::optional<std::string> path(const std::string& address);
};

}  // namespace tavrin
