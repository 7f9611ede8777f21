#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gdkmm/enums.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <sigc++/connection.h>

#include "ui/FooterActionsConfig.hpp"
#include "ui/FooterShortcutBindings.hpp"
#include "ui/RootKeyCapture.hpp"
#include "export/ExportFormat.hpp"
#include "export/PDFExportStyle.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

class ExportOptionsView;
class ProfileSwitcherView;

// The bar of icon buttons and keyboard shortcuts shared by the menu-bar footer and the window
// footers. The configuration switches each button and key on; a missing callback means the
// action is not offered: its button or key still shows and does nothing (except the profile
// menu, which is not shown at all). The keys are caught in the capture phase of the bar's
// window, so they work while the page has the focus.
class FooterActionsView : public Gtk::Box {
public:
    struct Inputs {
        FooterActionsConfig config;
        // The three sheets the host presents.
        std::function<void()> showShortcutsSheet;
        std::function<void()> showSlashCommandsSheet;
        std::function<void()> showWorkspacesSheet;
        std::function<void()> onNewTab;
        std::function<void()> onSaveWorkspace;
        bool canAddPanel = true;
        std::function<void()> onCommandPalette;
        std::function<void(int digit)> onGemShortcut;
        std::function<void()> onReload;
        std::function<void()> onSwitchModel;
        std::function<void()> onToggleWebViewMenu;
        std::function<void(int panelIndex)> onFocusPanel;
        std::function<void()> onClosePanel;
        std::function<void()> onCloseAllPanels;
        std::function<void(ExportFormat, const PDFExportStyle&)> onExportConversation;
        std::function<void()> onExportConversationShortcut;
        std::function<void()> onToggleBookmark;
        std::function<void()> onFullscreen;
        std::function<void()> onToggleSidebar;
        std::function<void(const std::string& profileId)> onSwitchProfile;
    };

    // What the bar takes from its surface: the surface's screenshot tool, the menu-bar
    // presentation's pin state, the new-window sequence, the settings window and quitting.
    // Each host gives what its configuration switches on.
    struct Environment {
        std::function<void()> takeScreenshot;
        std::function<bool()> isPinned;
        std::function<void(bool)> setPinned;
        // Subscribes to changes of the pin state; the connection is released with the bar.
        std::function<sigc::connection(std::function<void()>)> observePinned;
        // Whether the presentation is the floating window (the pin button's help text).
        std::function<bool()> isFloatingWindowMode;
        std::function<void()> newWindow;
        std::function<void()> showSettings;
        std::function<void()> quit;
    };

    enum class Button {
        settings,
        quit,
        shortcuts,
        slashCommands,
        workspaces,
        exportConversation,
        saveWorkspace,
        screenshot,
        pin,
        newWindow,
        addPanel
    };

    FooterActionsView(Inputs inputs, Environment environment);
    ~FooterActionsView() override;

    // The host's later changes.
    void setCanAddPanel(bool canAddPanel);

    const Inputs& inputs() const { return inputs_; }
    // The button, or nullptr when the configuration leaves it out.
    Gtk::Button* button(Button which) const;
    // The profile menu, or nullptr while it is not shown.
    ProfileSwitcherView* profileSwitcher() const { return profileSwitcher_; }
    // The bar's own export sheet while it is shown.
    ExportOptionsView* exportSheet() const { return exportSheet_.get(); }

    // A key press in the bar's window; true when the bar used it.
    bool handleKey(guint keyval, Gdk::ModifierType state);
    // The bar's actions, as its buttons and keys run them.
    void perform(FooterKeyAction action, int index = 0);
    void showExportSheet();
    void showQuitConfirmation();

private:
    static void describe(Gtk::Button& button, const std::string& text);
    Gtk::Button* addButton(Button which, const std::string& symbol, const std::string& tooltip,
                           std::function<void()> action);
    void refreshPin();
    void refreshAddPanel();
    void refreshProfileSwitcher();

    Inputs inputs_;
    Environment environment_;
    std::vector<FooterKeyBinding> bindings_;
    std::vector<std::pair<Button, Gtk::Button*>> buttons_;
    Gtk::Box* profileSlot_ = nullptr;
    ProfileSwitcherView* profileSwitcher_ = nullptr;
    std::unique_ptr<ExportOptionsView> exportSheet_;
    std::unique_ptr<RootKeyCapture> keys_;
    sigc::connection pinnedConnection_;
    sigc::connection profilesConnection_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
