#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm/overlay.h>
#include <sigc++/connection.h>

#include "ui/PresentationContext.hpp"

namespace tavrin {

class AppSetup;
class PageLoadFailureView;
class ExportOverlayView;
class SlashCommandAutocompleteManager;
class WebViewHost;
class WebViewStore;

// The one view that hosts a Gemini page, in the menu-bar presentation and in every window
// panel: the web view, the slash-command suggestions over its bottom, the first gem sync and
// the automatic Pro check when the page is ready, the prompt focus on "focusPromptField", and the
// export overlay's Cancel while the page is being exported (Escape over the page cancels too),
// and what failed, with "Try Again", when the page could not load.
class MainContentView : public Gtk::Overlay {
public:
    // What screen readers call a page (a window of several says which of them it is).
    static constexpr const char* accessibleName = "Gemini page";

    struct Inputs {
        PresentationContext context = PresentationContext::menuBar;
        std::shared_ptr<WebViewStore> webViewStore;
        std::shared_ptr<AppSetup> appSetup;
        std::string url;
        std::optional<int> panelIndex;
        std::function<void()> onFocusRequested;
        std::shared_ptr<SlashCommandAutocompleteManager> autocompleteManager;
        std::optional<std::string> dataStoreIdentifier;
        // The surface's sidebar toggle, run by the page's injected sidebar button.
        std::function<void()> toggleSidebarAction;
        // Another page of the same window whose web process this page shares.
        std::shared_ptr<WebViewStore> relatedPage;
    };

    explicit MainContentView(Inputs inputs);
    ~MainContentView() override;

    const Inputs& inputs() const { return inputs_; }
    WebViewHost& host() { return *host_; }

private:
    void followExportState();
    void followFailure();

    Inputs inputs_;
    std::unique_ptr<WebViewHost> host_;
    PageLoadFailureView* failureView_ = nullptr;
    ExportOverlayView* exportOverlay_ = nullptr;
    sigc::connection focusObserver_;
    sigc::connection loadFailedConnection_;
    sigc::connection loadedConnection_;
    sigc::connection exportObserver_;
};

}  // namespace tavrin
