#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <giomm/simpleactiongroup.h>
#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/overlay.h>
#include <gtkmm/gesturedrag.h>

#include "core/MainQueue.hpp"
#include "windows/SidebarViewModel.hpp"
#include "windows/ToggleSidebarAction.hpp"

namespace Gtk {
class Window;
}

namespace tavrin {

class SidebarPanelSlot;
class WebViewStore;

// Lays the slide-in sidebar over a surface from its leading edge, with a dimming layer that
// closes it on a click and lets clicks through while the sidebar is hidden. The panel slides
// with a spring and can be dragged shut. Publishes the toggle to everything inside it as the
// widget action "sidebar.toggle" (ToggleSidebarAction). Each opening points the sidebar at the
// current page and reloads its lists. The sidebar stays in the widget tree while hidden.
class SidebarOverlayModifier : public Gtk::Overlay {
public:
    using WebViewStoreProvider = std::function<std::shared_ptr<WebViewStore>()>;
    // Builds the sidebar (managed) from the model and the close action.
    using SidebarContentBuilder = std::function<Gtk::Widget*(SidebarViewModel& viewModel, std::function<void()> close)>;

    SidebarOverlayModifier(Gtk::Widget& content, std::shared_ptr<SidebarViewModel> sidebarViewModel,
                           WebViewStoreProvider webViewStoreProvider, SidebarContentBuilder sidebarContent);
    ~SidebarOverlayModifier() override;

    bool isSidebarVisible() const { return isSidebarVisible_; }
    void toggleSidebar();
    void openSidebar();
    void closeSidebar();

    // The toggle as a value, for code that holds the overlay.
    ToggleSidebarAction toggleSidebarAction();
    // The toggle of the nearest sidebar round `widget`; does nothing outside any sidebar.
    static ToggleSidebarAction toggleSidebarAction(Gtk::Widget& widget);

    Gtk::Widget* sidebar() const { return sidebar_; }
    // The panel's horizontal offset from its open place, and the drag's share of it.
    double panelOffset() const;
    double sidebarDragOffset() const { return sidebarDragOffset_; }

    // The drag on the panel, in points, positive to the right; `velocity` in points per second.
    void handleDragChanged(double translation);
    void handleDragEnded(double velocity);

private:
    void applyVisibility();
    void placePanel(double damping);
    void trackDrag();
    // Escape anywhere in the window closes the open sidebar before anything else sees it.
    void watchEscape();
    void unwatchEscape();

    bool isSidebarVisible_ = false;
    double sidebarDragOffset_ = 0;
    std::shared_ptr<SidebarViewModel> sidebarViewModel_;
    WebViewStoreProvider webViewStoreProvider_;
    Gtk::Box* dimming_ = nullptr;
    SidebarPanelSlot* slot_ = nullptr;
    Glib::RefPtr<Gtk::GestureDrag> drag_;
    bool dragging_ = false;
    // Recent pointer positions of the drag (time in seconds, translation), for its velocity.
    std::vector<std::pair<double, double>> dragSamples_;
    Gtk::Widget* sidebar_ = nullptr;
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
    Glib::RefPtr<Gtk::EventControllerKey> escapeKeys_;
    Gtk::Window* escapeWindow_ = nullptr;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
