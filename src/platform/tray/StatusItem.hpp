#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <sigc++/signal.h>

#include "platform/tray/TrayMenuItem.hpp"

namespace tavrin {

// The program's item in the desktop's tray. A primary click arrives as `signalActivated` and a
// request for the context menu as `signalContextMenuRequested`, both with the screen point of
// the click (nothing when the desktop didn't say). The menu is built anew each time the
// desktop asks for it.
class StatusItem {
public:
    using MenuBuilder = std::function<std::vector<TrayMenuItem>()>;
    using Point = std::pair<int, int>;

    virtual ~StatusItem() = default;

    virtual void setMenuBuilder(MenuBuilder builder) = 0;
    // Whether the desktop shows the item (a tray host took it).
    virtual bool isRegistered() const = 0;
    // Where the last click on the item happened, if the desktop told us.
    virtual std::optional<Point> lastClickPoint() const = 0;

    sigc::signal<void(std::optional<Point>)>& signalActivated() { return activated_; }
    sigc::signal<void(std::optional<Point>)>& signalContextMenuRequested() { return contextMenuRequested_; }

protected:
    sigc::signal<void(std::optional<Point>)> activated_;
    sigc::signal<void(std::optional<Point>)> contextMenuRequested_;
};

}  // namespace tavrin
