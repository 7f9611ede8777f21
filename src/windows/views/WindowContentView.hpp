#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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
    WindowContentView(const WindowServices& services, std::shared_ptr<AppSetup> appSetup,
                      std::optional<Workspace> workspace = std::nullopt,
                      std::optional<std::string> profileId = std::nullopt);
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

    // Keeps the sidebar on the focused panel's page.
    void followFocusedPanel(int index);
    // Opens or closes the window's command palette (Ctrl+K, the sidebar's entry). Opening it
    // syncs the gems of the window's profile from the focused page, one sync at a time.
    void togglePalette();
    bool isPaletteVisible() const { return paletteLayer_ != nullptr; }
    CommandPaletteView* palette() const { return palette_; }
    // Runs a palette command on the focused panel, in the window's profile.
    void handlePaletteCommand(const Command& command);
    // The new-panel form: a gem or a recent conversation opens in a new panel of this window.
    void handlePaletteCommandInNewTab(const Command& command);
    // Each time the content comes on screen: the prompt of the focused page takes the focus,
    // and a missing permission is told in a toast.
    void checkPermissionsOnAppear();

private:
    Gtk::Widget* buildSidebar(SidebarViewModel& viewModel, std::function<void()> close);
    void closeWindow();
    void setPaletteVisible(bool visible);

    WindowServices services_;
    std::string profileId_;
    std::shared_ptr<AppSetup> appSetup_;
    std::shared_ptr<ToastManager> toastManager_;
    std::shared_ptr<SplitPanelViewModel> splitPanelViewModel_;
    std::shared_ptr<DatabaseManager> databaseManager_;
    std::shared_ptr<SidebarViewModel> sidebarViewModel_;
    std::shared_ptr<ScreenshotManager> screenshotManager_;
    Gtk::Box stack_;
    // The panels and the footer, with the palette laid over them while it shows.
    Gtk::Overlay paletteArea_;
    Gtk::Widget* paletteLayer_ = nullptr;
    CommandPaletteView* palette_ = nullptr;
    bool isSyncing_ = false;
    LifetimeGuard lifetime_;
    SplitPanelContainerView* container_ = nullptr;
    MainWindowFooterView* footer_ = nullptr;
    SidebarOverlayModifier* sidebarOverlay_ = nullptr;
    ToastStackView* toastStack_ = nullptr;
    sigc::connection focusConnection_;
};

}  // namespace tavrin
