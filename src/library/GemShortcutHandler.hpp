#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "storage/AppSetup.hpp"

namespace tavrin {

class BookmarkedChatRepository;
class GemRepository;
class ToastManager;

// Ctrl+0 to Ctrl+9: opens the gem that holds the digit, else the bookmark that holds it; when
// neither does and a page is given, syncs the account's gems from that page once and looks
// for a gem again. Main thread only.
class GemShortcutHandler {
public:
    // The page the digit acts on.
    struct Page {
        // Loads an address in the page.
        std::function<void(const std::string& address)> load;
        // The profile's gem sync on this page (GemSyncManager::requestFor).
        AppSetup::GemSyncRequest syncGems;
    };

    // `key` is the digit as text ("0" to "9"). Returns at once when no sync is needed, else
    // after starting it; opening and toasts follow.
    static void handleGemShortcut(const std::string& key, const std::optional<Page>& page,
                                  const GemRepository& gemRepository,
                                  const BookmarkedChatRepository& bookmarkRepository,
                                  const std::shared_ptr<ToastManager>& toastManager);

    // The shortcut's name as the user sees it ("Ctrl+3").
    static std::string displayName(const std::string& key);
};

}  // namespace tavrin
