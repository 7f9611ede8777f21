#include "ui/MainContentView.hpp"

#include <gtkmm/eventcontrollerkey.h>

#include "bridge/PageStartup.hpp"
#include "bridge/SlashCommandAutocompleteInput.hpp"
#include "bridge/WebViewHost.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/views/SlashCommandSuggestionsOverlay.hpp"
#include "core/Logger.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "export/views/ExportOverlayView.hpp"
#include "settings/ActionNames.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/PageLoadFailureView.hpp"
#include "windows/ToggleSidebarAction.hpp"

namespace tavrin {

MainContentView::MainContentView(Inputs inputs) : inputs_(std::move(inputs)) {
    setAccessibleLabel(*this, accessibleName);
    WebView description;
    description.url = inputs_.url;
    description.store = inputs_.webViewStore;
    description.dataStoreIdentifier = inputs_.dataStoreIdentifier;
    description.onFocusRequested = inputs_.onFocusRequested;
    description.panelIndex = inputs_.panelIndex;
    description.relatedPage = inputs_.relatedPage;
    description.autocompleteManager = SlashCommandAutocompleteInput::make(inputs_.autocompleteManager);
    description.onWebViewReady = PageStartup::readyHandler(inputs_.appSetup, inputs_.webViewStore);
    std::weak_ptr<WebViewStore> weakStore = inputs_.webViewStore;
    // Without an action of its own, the surrounding surface's sidebar (its widget action).
    auto toggleSidebar = inputs_.toggleSidebarAction;
    description.onToggleSidebar = [this, toggleSidebar]() {
        if (toggleSidebar) {
            toggleSidebar();
        } else {
            activate_action(ToggleSidebarAction::detailedActionName);
        }
    };
    host_ = std::make_unique<WebViewHost>(std::move(description));
    auto& page = host_->widget();
    page.set_hexpand(true);
    page.set_vexpand(true);
    set_child(page);

    if (inputs_.autocompleteManager) {
        auto* suggestions = Gtk::make_managed<SlashCommandSuggestionsOverlay>(inputs_.autocompleteManager);
        suggestions->placeOverPage();
        add_overlay(*suggestions);
    }

    // A page that could not load says so over the blank view, with a way to try again.
    failureView_ = Gtk::make_managed<PageLoadFailureView>([weakStore]() {
        if (auto store = weakStore.lock()) store->reload();
    });
    add_overlay(*failureView_);
    if (auto& store = inputs_.webViewStore) {
        loadFailedConnection_ = store->signalLoadFailed().connect([this](const PageLoadFailure& failure) {
            failureView_->showFailure(failure);
            followFailure();
        });
        loadedConnection_ = store->signalPageLoaded().connect([this]() {
            const bool keyboardWasOnTheFailure = failureView_->pageLoaded();
            followFailure();
            // "Try Again" had the keyboard: the page that came back has it, in its prompt.
            if (keyboardWasOnTheFailure) inputs_.webViewStore->focusPrompt();
        });
        if (store->loadFailure()) failureView_->showFailure(*store->loadFailure());
        followFailure();
    }
    exportOverlay_ = Gtk::make_managed<ExportOverlayView>();
    add_overlay(*exportOverlay_);
    if (inputs_.webViewStore) {
        exportObserver_ =
            inputs_.webViewStore->signalExportStateChanged().connect([this]() { followExportState(); });
    }
    // Escape over the page while it is being exported cancels the export, before the page or
    // the popover's own Escape (closing it) can take the key.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape || !exportOverlay_->isExporting()) return false;
            activate_action(std::string("win.") + ActionNames::cancelExport);
            return true;
        },
        false);
    add_controller(keys);

    focusObserver_ = NotificationCenter::defaultCenter().connect(notifications::focusPromptField, [weakStore]() {
        Logger::shared().debug("Received focusPromptField notification");
        if (auto store = weakStore.lock()) store->focusPrompt();
    });
}

MainContentView::~MainContentView() {
    focusObserver_.disconnect();
    loadFailedConnection_.disconnect();
    loadedConnection_.disconnect();
    exportObserver_.disconnect();
}

void MainContentView::followFailure() {
    // The failure covers the page: Tab stops at "Try Again", not at the page hidden behind it.
    host_->widget().set_can_focus(!failureView_->get_visible());
}

void MainContentView::followExportState() {
    const bool exporting = inputs_.webViewStore->isExporting;
    if (exporting == exportOverlay_->isExporting()) return;
    const bool hadKeyboard = exportOverlay_->cancelButton().has_focus();
    exportOverlay_->setExporting(exporting);
    // The keyboard goes back to the page it was taken from.
    if (!exporting && hadKeyboard) inputs_.webViewStore->grabFocus();
}

}  // namespace tavrin
