#pragma once

#include "windows/SidebarViewModel.hpp"
#include "windows/SplitPanelViewModel.hpp"

namespace tavrin {

// The page side of the window models: what SplitPanelViewModel and SidebarViewModel need of a
// page, carried out on web view stores, their slash-command suggestions and the sidebar's cache
// of recent conversations.
class WindowPageHandles {
public:
    static SplitPanelViewModel::PageHandles splitPanelPageHandles();
    static SidebarViewModel::ConversationCache sidebarConversationCache();
};

}  // namespace tavrin
