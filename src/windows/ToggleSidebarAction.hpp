#pragma once

#include <functional>

namespace tavrin {

// Opens the sidebar of the surrounding surface when closed and closes it when open. A surface
// with a sidebar publishes it to everything inside it (views reach it as the widget action
// `detailedActionName`); outside any sidebar the default value does nothing.
struct ToggleSidebarAction {
    static constexpr const char* actionGroupName = "sidebar";
    static constexpr const char* actionName = "toggle";
    static constexpr const char* detailedActionName = "sidebar.toggle";

    std::function<void()> action = [] {};

    void operator()() const {
        if (action) action();
    }
};

}  // namespace tavrin
