#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "core/MainQueue.hpp"
#include "windows/Panel.hpp"

namespace tavrin {

class ToastManager;

// The Gemini panels of one main window: their order, which one is focused, and adding,
// closing, focusing and replacing them by a workspace. Changes to `panels` and
// `focusedPanelIndex` take effect one main-loop turn after the call; the checks use the
// values at call time. Main thread only.
class SplitPanelViewModel {
public:
    // What the model needs of page handles. The view layer fills it with the real page
    // handles; the model itself never touches a web view.
    struct PageHandles {
        // A new page handle without a web view, whose toasts go to the given queue.
        std::function<std::shared_ptr<WebViewStore>(const std::shared_ptr<ToastManager>&)> makeStore;
        // The slash-command suggestion state of one page.
        std::function<std::shared_ptr<SlashCommandAutocompleteManager>(const std::shared_ptr<WebViewStore>&)>
            makeAutocompleteManager;
        // The page's current address; none without a web view or before the first load.
        std::function<std::optional<std::string>(WebViewStore&)> currentURL;
        // Gives the page's web view the keyboard focus in its window; false without a web view.
        std::function<bool(WebViewStore&)> focusWebView;
        // Focuses the Gemini prompt field of the page.
        std::function<void(WebViewStore&)> focusPrompt;
    };

    static constexpr int maxPanels = 3;

    // The window's profile, given when the window is made and kept for the model's life.
    SplitPanelViewModel(PageHandles pageHandles, std::string profileId);
    SplitPanelViewModel(const SplitPanelViewModel&) = delete;
    SplitPanelViewModel& operator=(const SplitPanelViewModel&) = delete;

    // The window's model: one panel on the Gemini origin showing `firstStore`.
    static std::shared_ptr<SplitPanelViewModel> makeInitialPanelModel(std::shared_ptr<WebViewStore> firstStore,
                                                                      std::shared_ptr<AppSetup> appSetup,
                                                                      std::string profileId,
                                                                      PageHandles pageHandles);

    const std::vector<Panel>& panels() const { return panels_; }
    int focusedPanelIndex() const { return focusedPanelIndex_; }
    bool isUpdatingFocusProgrammatically() const { return isUpdatingFocusProgrammatically_; }
    const std::string& profileId() const { return profileId_; }
    double minPanelWidth() const { return minPanelWidth_; }

    const std::shared_ptr<ToastManager>& toastManager() const { return toastManager_; }
    void setToastManager(std::shared_ptr<ToastManager> manager) { toastManager_ = std::move(manager); }

    // Appends a panel a turn later on `address`, or without one on the focused page's current
    // address (else the Gemini origin); refuses at `maxPanels`. The focus does not move.
    void addPanel(const std::shared_ptr<AppSetup>& appSetup, std::optional<std::string> address = std::nullopt);
    bool isFull() const { return panels_.size() >= static_cast<size_t>(maxPanels); }
    // The focused panel's page handle, or none.
    std::shared_ptr<WebViewStore> focusedPanel() const;
    // The pages' current addresses in panel order, skipping pages without one.
    std::vector<std::string> currentAddresses() const;
    // Replaces every panel by one per valid address a turn later and focuses panel 0.
    void loadWorkspace(const std::vector<std::string>& urls, const std::shared_ptr<AppSetup>& appSetup);
    // Moves the focus, and the keyboard focus, to panel `index`.
    void focusPanel(int index);
    // Removes panel `index` a turn later; never the last panel.
    void removePanel(int index);
    // Equal widths for the panels in `totalWidth`, none below `minPanelWidth`.
    std::vector<double> equalPanelWidths(double totalWidth, double dividerWidth) const;
    // `widths` after moving `delta` of width from entry index + 1 to entry index: the pair keeps
    // its sum, and the side that would fall below `minimum` is held there (the left side is
    // tested first). Other entries, and an index without a right neighbour, change nothing.
    static std::vector<double> resizedWidths(std::vector<double> widths, int index, double delta, double minimum);
    // The narrowest row that shows `panelCount` panels of `minimum` width and their dividers.
    static double minimumRowWidth(size_t panelCount, double minimum, double dividerWidth);
    // Removes the focused panel; true (and nothing removed) when it is the last one, so the
    // caller closes the window.
    bool closeFocusedPanel();

    sigc::signal<void()>& signalPanelsChanged() { return panelsChanged_; }
    sigc::signal<void()>& signalFocusedPanelIndexChanged() { return focusedPanelIndexChanged_; }

private:
    Panel makePanel(const std::string& url, const std::shared_ptr<AppSetup>& appSetup);
    void setFocusedPanelIndex(int index);

    std::vector<Panel> panels_;
    int focusedPanelIndex_ = 0;
    bool isUpdatingFocusProgrammatically_ = false;
    std::string profileId_;
    std::shared_ptr<ToastManager> toastManager_;
    double minPanelWidth_;
    PageHandles pageHandles_;
    sigc::signal<void()> panelsChanged_;
    sigc::signal<void()> focusedPanelIndexChanged_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
