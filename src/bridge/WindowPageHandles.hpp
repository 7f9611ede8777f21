#pragma once

#include "windows/SidebarViewModel.hpp"
#include "windows/SplitPanelViewModel.hpp"

namespace tavrin {

class DatabaseManager;

// The page side of the window models: what SplitPanelViewModel and SidebarViewModel need of a
// page, carried out on web view stores, their slash-command suggestions and the sidebar's cache
// of recent conversations.
class WindowPageHandles {
public:
    // `database`: the profile whose slash commands the pages suggest.
    static SplitPanelViewModel::PageHandles splitPanelPageHandles(std::shared_ptr<DatabaseManager> database);
    static SidebarViewModel::ConversationCache sidebarConversationCache();
};

}  // namespace tavrin
