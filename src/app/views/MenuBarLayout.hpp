#pragma once

#include <memory>
#include <optional>
#include <string>

#include <giomm/simpleactiongroup.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <sigc++/connection.h>

#include "app/views/MenuBarPresentation.hpp"
#include "ui/FooterActionsView.hpp"
#include "windows/views/WindowServices.hpp"
#include "commands/Command.hpp"
#include "export/ExportFormat.hpp"
#include "export/PDFExportStyle.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

class AppSetup;
class ExportOptionsView;
class MainContentView;
class MenuBarFooterView;
class SidebarOverlayModifier;
class SidebarViewModel;
class SlashCommandAutocompleteManager;
class ToastManager;
class ToastStackView;
class WebViewExportController;
class WebViewStore;

// The root of the menu-bar presentation: the Gemini page with the command palette and the
// toasts over it and the slide-in sidebar beside it, a divider, and the menu-bar footer.
class MenuBarLayout : public Gtk::Box {
public:
    // `services`: the shared commands and the page's exporters; `footerEnvironment`: the
    // presentation's pin state for the footer bar; `takeScreenshot`: the page's screenshot tool.
    MenuBarLayout(const WindowServices& services, MenuBarPresentation presentation,
                  FooterActionsView::Environment footerEnvironment, std::function<void()> takeScreenshot,
                  std::shared_ptr<WebViewStore> webViewStore,
                  std::shared_ptr<AppSetup> appSetup,
                  std::shared_ptr<SlashCommandAutocompleteManager> autocompleteManager,
                  std::optional<std::string> dataStoreIdentifier, std::shared_ptr<ToastManager> toastManager);
    ~MenuBarLayout() override;

    const std::shared_ptr<ToastManager>& toastManager() const { return toastManager_; }
    MainContentView& page() { return *page_; }
    MenuBarFooterView& footer() { return *footer_; }
    ToastStackView& toastStack() { return *toastStack_; }
    SidebarOverlayModifier& sidebarOverlay() { return *sidebarOverlay_; }

    // A command chosen in the palette.
    void handleCommand(const Command& command);
    // The presentation's actions ("win." on its window).
    const Glib::RefPtr<Gio::SimpleActionGroup>& actions() const { return actions_; }

private:
    void buildActions(std::function<void()> takeScreenshot);
    void exportConversation(ExportFormat format, const PDFExportStyle& style);
    void refreshPalette();

    std::shared_ptr<const SharedCommandActions> commands_;
    MenuBarPresentation presentation_;
    std::shared_ptr<WebViewStore> webViewStore_;
    std::shared_ptr<AppSetup> appSetup_;
    std::shared_ptr<ToastManager> toastManager_;
    std::shared_ptr<SidebarViewModel> sidebarViewModel_;
    std::unique_ptr<WebViewExportController> exportController_;
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
    Gtk::Overlay pageArea_;
    MainContentView* page_ = nullptr;
    ToastStackView* toastStack_ = nullptr;
    SidebarOverlayModifier* sidebarOverlay_ = nullptr;
    MenuBarFooterView* footer_ = nullptr;
    Gtk::Widget* paletteLayer_ = nullptr;
    sigc::connection paletteConnection_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
