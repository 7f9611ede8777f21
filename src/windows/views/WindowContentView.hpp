#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <giomm/simpleactiongroup.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>

#include "commands/Command.hpp"
#include "core/MainQueue.hpp"
#include "storage/Workspace.hpp"
#include "windows/views/WindowServices.hpp"

namespace tavrin {

class AppSetup;
class CommandPaletteView;
class DatabaseManager;
class MainWindowFooterView;
class PageExportControllers;
class ScreenshotManager;
class SidebarOverlayModifier;
class SidebarViewModel;
class SplitPanelContainerView;
class SplitPanelViewModel;
class ToastManager;
class ToastStackView;
class WebViewStore;

// The root of a main window: the Gemini panels above the window footer, the command palette,
// the slide-in sidebar and the window's toasts laid over them. It owns the window's panels, toast queue and
// sidebar model for the life of the window. A window shows one profile, fixed when it opens
// (the active one when none is given): its pages use that profile's website data, its footer
// and sidebar that profile's database.
class WindowContentView : public Gtk::Overlay {
public:
    // `profileId`: the profile the window shows, given by whoever opens it.
    WindowContentView(const WindowServices& services, std::shared_ptr<AppSetup> appSetup, std::string profileId,
                      std::optional<Workspace> workspace = std::nullopt);
    ~WindowContentView() override;

    const std::string& profileId() const { return profileId_; }
    const std::shared_ptr<AppSetup>& appSetup() const { return appSetup_; }
    const std::shared_ptr<SplitPanelViewModel>& splitPanelViewModel() const { return splitPanelViewModel_; }
    const std::shared_ptr<ToastManager>& toastManager() const { return toastManager_; }
    const std::shared_ptr<SidebarViewModel>& sidebarViewModel() const { return sidebarViewModel_; }
    const std::shared_ptr<DatabaseManager>& databaseManager() const { return databaseManager_; }
    // The window's own screenshot tool, pasting into its focused panel.
    const std::shared_ptr<ScreenshotManager>& screenshotManager() const { return screenshotManager_; }
    SplitPanelContainerView& container() { return *container_; }
    MainWindowFooterView& footer() { return *footer_; }
    SidebarOverlayModifier& sidebarOverlay() { return *sidebarOverlay_; }
    ToastStackView& toastStack() { return *toastStack_; }

    // Opens the command palette over the whole window, or closes it.
    void togglePalette();
    bool isPaletteVisible() const { return paletteLayer_ != nullptr; }
    // A palette entry run in the focused panel, or (gems and conversations) in a new panel.
    void handlePaletteCommand(const Command& command);
    void handlePaletteCommandInNewTab(const Command& command);

    // Keeps the sidebar on the focused panel's page.
    void followFocusedPanel(int index);
    // Each time the content comes on screen: the prompt of the focused page takes the focus,
    // and a missing permission is told in a toast.
    void checkPermissionsOnAppear();

    // The window's actions ("win." on its window).
    const Glib::RefPtr<Gio::SimpleActionGroup>& actions() const { return actions_; }
    // Whether a gem sync started by opening the palette is running.
    bool isSyncing() const { return isSyncing_; }

private:
    void buildActions();
    void refreshActions();
    void syncGemsForPalette();
    Gtk::Widget* buildSidebar(SidebarViewModel& viewModel, std::function<void()> close);
    void closeWindow();

    WindowServices services_;
    std::string profileId_;
    std::shared_ptr<AppSetup> appSetup_;
    std::shared_ptr<ToastManager> toastManager_;
    std::shared_ptr<SplitPanelViewModel> splitPanelViewModel_;
    std::shared_ptr<DatabaseManager> databaseManager_;
    std::shared_ptr<SidebarViewModel> sidebarViewModel_;
    std::shared_ptr<ScreenshotManager> screenshotManager_;
    std::unique_ptr<PageExportControllers> exportControllers_;
    Gtk::Box stack_;
    SplitPanelContainerView* container_ = nullptr;
    MainWindowFooterView* footer_ = nullptr;
    SidebarOverlayModifier* sidebarOverlay_ = nullptr;
    ToastStackView* toastStack_ = nullptr;
    Gtk::Widget* paletteLayer_ = nullptr;
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
    bool isSyncing_ = false;
    sigc::connection focusConnection_;
    sigc::connection panelsConnection_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
