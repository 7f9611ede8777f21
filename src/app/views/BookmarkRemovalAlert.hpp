#pragma once

#include <functional>
#include <memory>

namespace tavrin {

struct BookmarkedChat;
class WebViewStore;

// The alert that asks whether to remove a bookmark whose conversation no longer exists, over
// the window of the page that tried to open it.
class BookmarkRemovalAlert {
public:
    // Answers once: true when the user chose "Remove"; the bookmark stays otherwise.
    static void ask(const BookmarkedChat& bookmark, const std::shared_ptr<WebViewStore>& page,
                    std::function<void(bool remove)> answer);
};

}  // namespace tavrin
