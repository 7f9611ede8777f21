#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>
#include <gtkmm/widget.h>
#include <sigc++/connection.h>

#include "windows/SplitPanelViewModel.hpp"

namespace tavrin {

class ProfileManager;
class ResizableDivider;

// The Gemini panels of one main window side by side, with a draggable divider between two
// neighbours, a focus ring round the focused panel and a close button on each panel while the
// window holds two or three. It owns the panel widths: an equal split whenever the row is first
// shown, its width changes or the number of panels changes; a drag moves width between two
// neighbours, never below the minimum panel width. The row's minimum width holds every panel at
// the minimum width, so a window never hides a panel beyond its trailing edge. (A box only for
// its handling of children; it lays them out itself.)
class SplitPanelContainerView : public Gtk::Box {
public:
    static constexpr const char* closeButtonTooltip = "Close panel (Ctrl+W)";

    // `profiles`: where each panel's website data store is looked up.
    SplitPanelContainerView(std::shared_ptr<SplitPanelViewModel> viewModel, const ProfileManager& profiles,
                            int dividerWidth);
    ~SplitPanelContainerView() override;

    const std::vector<double>& panelWidths() const { return panelWidths_; }
    // Moves `delta` pixels of width from panel index + 1 to panel index (negative: the other way).
    void resizePanels(int index, double delta);
    // A panel's page took the keyboard focus.
    void handleFocusRequest(int index);

    // For tests and the window: the widgets of the panels, in panel order.
    Gtk::Widget* panelContent(int index) const;
    Gtk::Button* closeButton(int index) const;
    bool isFocusRingVisible(int index) const;
    ResizableDivider* divider(int index) const;

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    struct Cell {
        std::string panelId;
        std::shared_ptr<WebViewStore> store;
        Gtk::Overlay* overlay = nullptr;
        Gtk::Widget* content = nullptr;
        Gtk::DrawingArea* focusRing = nullptr;
        Gtk::Button* closeButton = nullptr;
    };

    void syncPanels();
    void syncDecorations();
    void namePanels();
    Cell makeCell(const Panel& panel, int index, std::shared_ptr<WebViewStore> relatedPage);
    int indexOfPanel(const std::string& panelId) const;
    void equalSplit(int width);
    void logPanelWidths() const;

    std::shared_ptr<SplitPanelViewModel> viewModel_;
    const ProfileManager& profiles_;
    int dividerWidth_;
    std::vector<double> panelWidths_;
    std::vector<Cell> cells_;  // in panel order
    std::vector<ResizableDivider*> dividers_;
    std::optional<int> lastWidth_;
    sigc::connection panelsConnection_;
    sigc::connection focusConnection_;
};

}  // namespace tavrin
