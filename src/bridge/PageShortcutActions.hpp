#pragma once

#include <functional>
#include <memory>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

class DatabaseManager;
class ToastManager;

// The Ctrl-digit keys and the bookmark toggle carried out on a hosted page: the library's
// rules (GemShortcutHandler, BookmarkToggle) given the page's address, loads, title and the
// profile's gem sync. Shaped to be installed as the footers' handlers. Main thread only.
class PageShortcutActions {
public:
    // Opens the gem or bookmark that holds `key`, else syncs the gems once from `page`.
    static void handleDigitShortcut(const std::string& key, WebKitWebView* page,
                                    const std::shared_ptr<DatabaseManager>& database,
                                    const std::shared_ptr<ToastManager>& toasts);
    // Bookmarks the conversation that `page` shows, or removes its bookmark.
    static void toggleBookmark(WebKitWebView* page, const std::shared_ptr<DatabaseManager>& database,
                               const std::shared_ptr<ToastManager>& toasts,
                               std::function<void(const std::string&, const std::string&)> rename,
                               std::function<void(const std::string&)> organize);
};

}  // namespace tavrin
