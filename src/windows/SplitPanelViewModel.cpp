/*
 * Keeps the ordered panels of one window and which of them is focused. New panels get their page
 * handle and suggestion state from the injected PageHandles callbacks. Public calls check their
 * input against the current list. They then queue the actual change on MainQueue, wrapped by
 * lifetime_, and each queued change emits panelsChanged_ once the list is updated. Focus moves go
 * through setFocusedPanelIndex, which notifies only on a real change. The width helpers are plain
 * arithmetic over panel and divider sizes.
 */
#include "windows/SplitPanelViewModel.hpp"

#include <algorithm>

#include <glib.h>

#include "core/AppConstants.hpp"
#include "core/Logger.hpp"
#include "storage/ProfileRecord.hpp"

namespace tavrin {

namespace {

// GLib accepts only absolute URIs here, so a bare word or a path without a scheme fails, and
// loadWorkspace drops it.
bool isValidURL(const std::string& text) { return g_uri_is_valid(text.c_str(), G_URI_FLAGS_NONE, nullptr); }

}  // namespace

// The panel list starts empty while the focus index is 0, so focusedPanel returns nullptr until a
// panel exists.
SplitPanelViewModel::SplitPanelViewModel(PageHandles pageHandles, std::string profileId)
    : profileId_(std::move(profileId)),
      minPanelWidth_(panelMinWidth),
      pageHandles_(std::move(pageHandles)) {}

// Builds the panel inline rather than through makePanel so it shows the caller's firstStore
// instead of a fresh makeStore result. It is pushed at once, not on a later turn, so the returned
// model already holds panel 0.
std::shared_ptr<SplitPanelViewModel> SplitPanelViewModel::makeInitialPanelModel(
    std::shared_ptr<WebViewStore> firstStore, std::shared_ptr<AppSetup> appSetup, std::string profileId,
    PageHandles pageHandles) {
    auto model = std::make_shared<SplitPanelViewModel>(std::move(pageHandles), std::move(profileId));
    Panel panel;
    panel.id = makeUUID();
    panel.url = geminiHomeURL;
    panel.webViewStore = std::move(firstStore);
    panel.appSetup = std::move(appSetup);
    if (model->pageHandles_.makeAutocompleteManager) {
        // The suggestion state is tied to the same store the panel shows; without a factory the
        // field stays empty.
        panel.autocompleteManager = model->pageHandles_.makeAutocompleteManager(panel.webViewStore);
    }
    panel.profileId = model->profileId_;
    model->panels_.push_back(std::move(panel));
    return model;
}

Panel SplitPanelViewModel::makePanel(const std::string& url, const std::shared_ptr<AppSetup>& appSetup) {
    Panel panel;
    panel.id = makeUUID();
    panel.url = url;
    // The store reports to whatever toastManager_ holds at this moment, so setToastManager must
    // come first for new pages to use it. Without makeStore the panel has no store, and
    // focusedPanel and currentAddresses then yield nothing for it.
    if (pageHandles_.makeStore) panel.webViewStore = pageHandles_.makeStore(toastManager_);
    panel.appSetup = appSetup;
    if (pageHandles_.makeAutocompleteManager) {
        panel.autocompleteManager = pageHandles_.makeAutocompleteManager(panel.webViewStore);
    }
    panel.profileId = profileId_;
    return panel;
}

void SplitPanelViewModel::addPanel(const std::shared_ptr<AppSetup>& appSetup, std::optional<std::string> address) {
    const auto& log = Logger::shared();
    if (isFull()) {
        log.warning("Maximum number of panels reached");
        return;
    }
    log.info("[SplitPanelViewModel] addPanel called. Current focusedPanelIndex: " + std::to_string(focusedPanelIndex_) +
             ", current panel count: " + std::to_string(panels_.size()));

    // Example: with no address and the focused page showing some chat URL, the new panel opens
    // that same URL. If that panel has no store, there is no currentURL handle, or the page has
    // not loaded, it stays on the Gemini origin.
    std::string url = address ? *address : geminiHomeURL;
    if (!address && focusedPanelIndex_ >= 0 && focusedPanelIndex_ < static_cast<int>(panels_.size())) {
        const auto& store = panels_[static_cast<size_t>(focusedPanelIndex_)].webViewStore;
        if (store && pageHandles_.currentURL) {
            if (auto current = pageHandles_.currentURL(*store)) url = *current;
        }
    }
    // The panel and its store are built on the calling turn; only inserting it into panels_ waits
    // for the queued task.
    Panel panel = makePanel(url, appSetup);
    MainQueue::async(lifetime_.wrap([this, panel]() {
        panels_.push_back(panel);
        panelsChanged_.emit();
        const auto& logger = Logger::shared();
        logger.info("[SplitPanelViewModel] Panel added at index " + std::to_string(panels_.size() - 1) +
                    ". Total panels: " + std::to_string(panels_.size()) +
                    ". focusedPanelIndex remains: " + std::to_string(focusedPanelIndex_));
        logger.info("[SplitPanelViewModel] Should we focus the new panel? Currently NOT focusing it automatically.");
    }));
}

std::vector<std::string> SplitPanelViewModel::currentAddresses() const {
    std::vector<std::string> addresses;
    if (!pageHandles_.currentURL) return addresses;
    for (const auto& panel : panels_) {
        if (!panel.webViewStore) continue;
        if (auto address = pageHandles_.currentURL(*panel.webViewStore)) addresses.push_back(std::move(*address));
    }
    return addresses;
}

std::shared_ptr<WebViewStore> SplitPanelViewModel::focusedPanel() const {
    if (focusedPanelIndex_ < 0 || focusedPanelIndex_ >= static_cast<int>(panels_.size())) return nullptr;
    return panels_[static_cast<size_t>(focusedPanelIndex_)].webViewStore;
}

void SplitPanelViewModel::loadWorkspace(const std::vector<std::string>& urls,
                                        const std::shared_ptr<AppSetup>& appSetup) {
    const auto& log = Logger::shared();
    if (urls.empty()) {
        log.warning("Attempted to load a workspace with no URLs.");
        return;
    }
    std::vector<Panel> newPanels;
    for (const auto& text : urls) {
        if (!isValidURL(text)) {
            log.error("Invalid URL string in workspace: " + text);
            continue;
        }
        newPanels.push_back(makePanel(text, appSetup));
    }
    // When every address was rejected, the current panels stay as they are rather than being
    // cleared.
    if (newPanels.empty()) return;
    MainQueue::async(lifetime_.wrap([this, newPanels]() {
        // The whole list is swapped for the new panels. Focus then goes to 0, which notifies only
        // if it was elsewhere.
        panels_ = newPanels;
        panelsChanged_.emit();
        setFocusedPanelIndex(0);
        Logger::shared().info("Workspace loaded with " + std::to_string(newPanels.size()) + " panels.");
    }));
}

void SplitPanelViewModel::focusPanel(int index) {
    const auto& log = Logger::shared();
    if (index < 0 || index >= static_cast<int>(panels_.size())) {
        log.warning("Invalid panel index: " + std::to_string(index));
        return;
    }
    if (index == focusedPanelIndex_) {
        log.info("[SplitPanelViewModel] Panel " + std::to_string(index) + " is already focused, skipping");
        return;
    }
    log.info("[SplitPanelViewModel] focusPanel called with index: " + std::to_string(index) +
             ", current focusedPanelIndex: " + std::to_string(focusedPanelIndex_));

    // A copy taken now, so the queued task works on the panel that was at this index at call time.
    Panel panel = panels_[static_cast<size_t>(index)];
    MainQueue::async(lifetime_.wrap([this, panel, index]() {
        const auto& logger = Logger::shared();
        // isUpdatingFocusProgrammatically() reads true from here until 500 ms after the prompt is
        // focused, about 600 ms in all. Without a web view it is reset within this same task.
        isUpdatingFocusProgrammatically_ = true;
        logger.info("[SplitPanelViewModel] Set isUpdatingFocusProgrammatically = true");
        setFocusedPanelIndex(index);
        logger.info("[SplitPanelViewModel] focusedPanelIndex updated to: " + std::to_string(focusedPanelIndex_));

        bool hasWebView =
            panel.webViewStore && pageHandles_.focusWebView && pageHandles_.focusWebView(*panel.webViewStore);
        if (hasWebView) {
            auto store = panel.webViewStore;
            // The store is held by its own shared pointer, so it stays alive through the 100 ms
            // wait before its prompt is focused.
            MainQueue::after(std::chrono::milliseconds(100), lifetime_.wrap([this, store]() {
                if (pageHandles_.focusPrompt) pageHandles_.focusPrompt(*store);
                MainQueue::after(std::chrono::milliseconds(500), lifetime_.wrap([this]() {
                    isUpdatingFocusProgrammatically_ = false;
                    Logger::shared().info("[SplitPanelViewModel] Set isUpdatingFocusProgrammatically = false");
                }));
            }));
        } else {
            logger.warning("WebView not available for panel at index " + std::to_string(index));
            isUpdatingFocusProgrammatically_ = false;
            logger.info("[SplitPanelViewModel] Set isUpdatingFocusProgrammatically = false (no webView)");
        }
        logger.info("Focused panel at index " + std::to_string(index));
    }));
}

void SplitPanelViewModel::removePanel(int index) {
    if (index < 0 || index >= static_cast<int>(panels_.size()) || panels_.size() < 2) {
        Logger::shared().warning("Cannot remove panel at index " + std::to_string(index));
        return;
    }
    // The panel is found again by its identifier, so that an earlier pending change cannot make
    // this task remove a neighbour.
    std::string id = panels_[static_cast<size_t>(index)].id;
    MainQueue::async(lifetime_.wrap([this, id]() {
        auto it = std::find_if(panels_.begin(), panels_.end(), [&](const Panel& p) { return p.id == id; });
        // The count is checked again because another removal queued in the same turn may already
        // have left a single panel.
        if (it == panels_.end() || panels_.size() < 2) return;
        panels_.erase(it);
        panelsChanged_.emit();
        // The focus index is kept as a number and clamped only when it now points past the end.
        // Example: focus 2 with three panels becoming two gives focus 1. Removing a panel before
        // the focused one changes which panel that index names.
        if (focusedPanelIndex_ >= static_cast<int>(panels_.size())) {
            setFocusedPanelIndex(static_cast<int>(panels_.size()) - 1);
        }
        Logger::shared().info("Panel removed. Total panels: " + std::to_string(panels_.size()));
    }));
}

std::vector<double> SplitPanelViewModel::equalPanelWidths(double totalWidth, double dividerWidth) const {
    auto n = panels_.size();
    if (n == 0) return {};
    // Example: totalWidth 1000, divider 10, three panels give (1000 − 2·10)/3 ≈ 326.7 each. If
    // that is below minPanelWidth_, every entry becomes the minimum and the row is wider than
    // totalWidth.
    double w = (totalWidth - static_cast<double>(n - 1) * dividerWidth) / static_cast<double>(n);
    return std::vector<double>(n, std::max(w, minPanelWidth_));
}

std::vector<double> SplitPanelViewModel::resizedWidths(std::vector<double> widths, int index, double delta,
                                                       double minimum) {
    // index must name a pair: a negative index or the last entry returns widths untouched.
    if (index < 0 || index + 1 >= static_cast<int>(widths.size())) return widths;
    const auto i = static_cast<size_t>(index);
    const double sum = widths[i] + widths[i + 1];
    double left = widths[i] + delta;
    double right = widths[i + 1] - delta;
    // Strict comparisons: a side landing exactly on the minimum moves by the full delta.
    if (minimum > left) {
        left = minimum;
        right = sum - minimum;
    } else if (minimum > right) {
        right = minimum;
        left = sum - minimum;
    }
    widths[i] = left;
    widths[i + 1] = right;
    return widths;
}

double SplitPanelViewModel::minimumRowWidth(size_t panelCount, double minimum, double dividerWidth) {
    if (panelCount == 0) return 0;
    // Example: three panels of 200 with 10-wide dividers need 3·200 + 2·10 = 620.
    return static_cast<double>(panelCount) * minimum + static_cast<double>(panelCount - 1) * dividerWidth;
}

bool SplitPanelViewModel::closeFocusedPanel() {
    // True only for exactly one panel. Otherwise the removal is queued and false is returned even
    // if removePanel refuses the index.
    if (panels_.size() == 1) {
        Logger::shared().info("Closing last panel - window should close");
        return true;
    }
    removePanel(focusedPanelIndex_);
    return false;
}

void SplitPanelViewModel::setFocusedPanelIndex(int index) {
    // Setting the index it already has notifies no one.
    if (focusedPanelIndex_ == index) return;
    focusedPanelIndex_ = index;
    focusedPanelIndexChanged_.emit();
}

}  // namespace tavrin
