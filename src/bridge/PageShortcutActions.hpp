#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tavrin {

class DatabaseManager;
class ToastManager;
class WebViewStore;

// The Ctrl-digit keys and the bookmark toggle carried out on a hosted page: the library's
// rules (GemShortcutHandler, BookmarkToggle) given the page's address, loads, title and the
// profile's gem sync. The footers of the menu bar and of the windows call them with their
// focused page. Main thread only.
class PageShortcutActions {
public:
    // Opens the gem or bookmark that holds `key`, else syncs the gems once from `page`.
    static void handleDigitShortcut(const std::string& key, const std::shared_ptr<WebViewStore>& page,
                                    const std::shared_ptr<DatabaseManager>& database,
                                    const std::shared_ptr<ToastManager>& toasts);
    // Bookmarks the conversation that `page` shows, or removes its bookmark.
    static void toggleBookmark(const std::shared_ptr<WebViewStore>& page,
                               const std::shared_ptr<DatabaseManager>& database,
                               const std::shared_ptr<ToastManager>& toasts,
                               std::function<void(const std::string&, const std::string&)> rename,
                               std::function<void(const std::string&)> organize);
};

}  // namespace tavrin
