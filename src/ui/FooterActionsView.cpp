#include "ui/FooterActionsView.hpp"

#include "ui/AccessibleLabel.hpp"

#include <gdkmm/display.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include "ui/HeldModifiers.hpp"
#include "ui/SymbolIcons.hpp"
#include "export/views/ExportOptionsView.hpp"
#include "settings/views/ProfileSwitcherView.hpp"
#include "storage/ProfileManager.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {

namespace {

// Plain icon buttons: the icon with a little room around it, so that the whole row and the
// profile menu's name fit the width of the menu-bar presentation.
constexpr const char* footerStyles = R"css(
button.tavrin-footer-button {
  min-width: 0;
  min-height: 0;
  padding: 4px;
}
)css";

template <typename F, typename... Args>
void callIfSet(const F& f, Args&&... args) {
    if (f) f(std::forward<Args>(args)...);
}

}  // namespace

FooterActionsView::FooterActionsView(Inputs inputs, Environment environment)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6),
      inputs_(std::move(inputs)),
      environment_(std::move(environment)),
      bindings_(FooterShortcutBindings::bindings(inputs_.config)) {
    const auto& config = inputs_.config;
    installStyleSheet(footerStyles);
    add_css_class("tavrin-footer-actions");
    set_margin_start(config.horizontalPadding);
    set_margin_end(config.horizontalPadding);
    set_margin_top(config.verticalPadding);
    set_margin_bottom(config.verticalPadding);

    if (config.enableSettingsButton) {
        addButton(Button::settings, "gearshape", "Settings", [this]() { perform(FooterKeyAction::settings); });
    }
    if (config.enableQuitButton) {
        addButton(Button::quit, "power", "Quit (" + AppShortcuts::quit.displayText() + ")",
                  [this]() { perform(FooterKeyAction::quit); });
    }
    if (config.enableProfileSwitcher) {
        profileSlot_ = Gtk::make_managed<Gtk::Box>();
        append(*profileSlot_);
        profilesConnection_ =
            ProfileManager::shared().signalProfilesChanged().connect([this]() { refreshProfileSwitcher(); });
        refreshProfileSwitcher();
    }

    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    append(*space);

    if (config.enableShortcutsButton) {
        addButton(Button::shortcuts, "keyboard", "Show keyboard shortcuts",
                  [this]() { perform(FooterKeyAction::showHotkeys); });
    }
    if (config.enableSlashCommandsButton) {
        addButton(Button::slashCommands, "terminal", "Show slash commands",
                  [this]() { callIfSet(inputs_.showSlashCommandsSheet); });
    }
    if (config.enableWorkspacesButton) {
        addButton(Button::workspaces, "square.grid.2x2", "Manage Workspaces",
                  [this]() { callIfSet(inputs_.showWorkspacesSheet); });
    }
    if (config.enableExportConversationButton) {
        addButton(Button::exportConversation, "doc.text", "Export conversation", [this]() { showExportSheet(); });
    }
    if (config.enableSaveWorkspaceButton) {
        addButton(Button::saveWorkspace, "square.on.square", "Save current panels as a workspace",
                  [this]() { callIfSet(inputs_.onSaveWorkspace); });
    }
    if (config.enableScreenshotButton) {
        addButton(Button::screenshot, "camera.viewfinder", "Take a screenshot",
                  [this]() { perform(FooterKeyAction::screenshot); });
    }
    if (config.enablePinButton) {
        addButton(Button::pin, "pin", "", [this]() { perform(FooterKeyAction::pin); });
        if (environment_.observePinned) pinnedConnection_ = environment_.observePinned([this]() { refreshPin(); });
        refreshPin();
    }
    if (config.enableNewWindowButton) {
        addButton(Button::newWindow, "rectangle.badge.plus",
                  "New Window (" + AppShortcuts::newWindow.displayText() + ")",
                  [this]() { perform(FooterKeyAction::newWindow); });
    }
    if (config.enableNewTabButton) {
        addButton(Button::addPanel, "rectangle.stack.badge.plus", "", [this]() { perform(FooterKeyAction::newTab); });
        refreshAddPanel();
    }

    if (!bindings_.empty()) {
        keys_ = std::make_unique<RootKeyCapture>(
            *this, [this](guint keyval, Gdk::ModifierType state) { return handleKey(keyval, state); });
    }
}

FooterActionsView::~FooterActionsView() {
    keys_.reset();
    pinnedConnection_.disconnect();
    profilesConnection_.disconnect();
}

// An icon-only button says what it does in its tooltip, and to screen readers by the same words.
void FooterActionsView::describe(Gtk::Button& button, const std::string& text) {
    button.set_tooltip_text(text);
    setAccessibleLabel(button, text);
}

Gtk::Button* FooterActionsView::addButton(Button which, const std::string& symbol, const std::string& tooltip,
                                          std::function<void()> action) {
    auto* image = SymbolIcons::image(symbol, 16);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_child(*image);
    button->set_has_frame(false);
    button->add_css_class("tavrin-footer-button");
    button->set_focus_on_click(false);
    if (!tooltip.empty()) describe(*button, tooltip);
    button->signal_clicked().connect(std::move(action));
    append(*button);
    buttons_.emplace_back(which, button);
    return button;
}

Gtk::Button* FooterActionsView::button(Button which) const {
    for (const auto& [kind, widget] : buttons_) {
        if (kind == which) return widget;
    }
    return nullptr;
}

void FooterActionsView::setCanAddPanel(bool canAddPanel) {
    inputs_.canAddPanel = canAddPanel;
    refreshAddPanel();
}

void FooterActionsView::refreshPin() {
    auto* pin = button(Button::pin);
    if (!pin) return;
    const bool pinned = environment_.isPinned && environment_.isPinned();
    auto* image = dynamic_cast<Gtk::Image*>(pin->get_child());
    if (image) image->set_from_icon_name(SymbolIcons::iconName(pinned ? "pin.fill" : "pin"));
    if (pinned) {
        pin->add_css_class("accent");
    } else {
        pin->remove_css_class("accent");
    }
    // The help says what a press does now: the state is also in the icon's colour.
    const bool floating = environment_.isFloatingWindowMode && environment_.isFloatingWindowMode();
    if (floating) {
        describe(*pin, pinned ? "Stop keeping window on top" : "Keep window on top");
    } else {
        describe(*pin, pinned ? "Unpin from Tray" : "Pin to Tray");
    }
}

void FooterActionsView::refreshAddPanel() {
    auto* add = button(Button::addPanel);
    if (!add) return;
    add->set_sensitive(inputs_.canAddPanel);
    describe(*add,
             inputs_.canAddPanel ? "Add Panel (" + AppShortcuts::newTab.displayText() + ")" : "Maximum panels reached");
    if (inputs_.canAddPanel) {
        add->remove_css_class("dim-label");
    } else {
        add->add_css_class("dim-label");
    }
}

void FooterActionsView::refreshProfileSwitcher() {
    if (!profileSlot_) return;
    const bool show = static_cast<bool>(inputs_.onSwitchProfile) && ProfileManager::shared().profiles().size() >= 2;
    if (show && !profileSwitcher_) {
        profileSwitcher_ = Gtk::make_managed<ProfileSwitcherView>(ProfileManager::shared(), inputs_.onSwitchProfile,
                                                                  environment_.showSettings);
        profileSlot_->append(*profileSwitcher_);
    } else if (!show && profileSwitcher_) {
        profileSlot_->remove(*profileSwitcher_);
        profileSwitcher_ = nullptr;
    }
}

bool FooterActionsView::handleKey(guint keyval, Gdk::ModifierType state) {
    auto binding = FooterShortcutBindings::match(bindings_, keyval, heldModifiers(state));
    if (!binding) return false;
    perform(binding->action, binding->index);
    return true;
}

void FooterActionsView::perform(FooterKeyAction action, int index) {
    switch (action) {
        case FooterKeyAction::settings: callIfSet(environment_.showSettings); break;
        case FooterKeyAction::quit: showQuitConfirmation(); break;
        case FooterKeyAction::showHotkeys: callIfSet(inputs_.showShortcutsSheet); break;
        case FooterKeyAction::screenshot: callIfSet(environment_.takeScreenshot); break;
        case FooterKeyAction::pin:
            if (environment_.setPinned && environment_.isPinned) environment_.setPinned(!environment_.isPinned());
            break;
        case FooterKeyAction::newWindow: callIfSet(environment_.newWindow); break;
        case FooterKeyAction::newTab:
            if (inputs_.canAddPanel) callIfSet(inputs_.onNewTab);
            break;
        case FooterKeyAction::commandPalette: callIfSet(inputs_.onCommandPalette); break;
        case FooterKeyAction::reload: callIfSet(inputs_.onReload); break;
        case FooterKeyAction::switchModel: callIfSet(inputs_.onSwitchModel); break;
        case FooterKeyAction::closePanel: callIfSet(inputs_.onClosePanel); break;
        case FooterKeyAction::closeAllPanels: callIfSet(inputs_.onCloseAllPanels); break;
        case FooterKeyAction::toggleWebViewMenu: callIfSet(inputs_.onToggleWebViewMenu); break;
        case FooterKeyAction::toggleBookmark: callIfSet(inputs_.onToggleBookmark); break;
        case FooterKeyAction::exportConversation: callIfSet(inputs_.onExportConversationShortcut); break;
        case FooterKeyAction::fullscreen: callIfSet(inputs_.onFullscreen); break;
        case FooterKeyAction::toggleSidebar: callIfSet(inputs_.onToggleSidebar); break;
        case FooterKeyAction::gemShortcut: callIfSet(inputs_.onGemShortcut, index); break;
        case FooterKeyAction::focusPanel: callIfSet(inputs_.onFocusPanel, index); break;
    }
}

void FooterActionsView::showExportSheet() {
    if (exportSheet_ && exportSheet_->get_visible()) {
        exportSheet_->present();
        return;
    }
    auto close = [this]() {
        if (exportSheet_) exportSheet_->hide();
        // Dropped from the main loop, not from inside the sheet's own button handler.
        MainQueue::async(lifetime_.wrap([this]() { exportSheet_.reset(); }));
    };
    exportSheet_ = std::make_unique<ExportOptionsView>(
        [this, close](ExportFormat format, const PDFExportStyle& style) {
            close();
            callIfSet(inputs_.onExportConversation, format, style);
        },
        close);
    if (auto* parent = dynamic_cast<Gtk::Window*>(get_root())) exportSheet_->set_transient_for(*parent);
    exportSheet_->present();
}

void FooterActionsView::showQuitConfirmation() {
    auto* dialog =
        new Gtk::MessageDialog("Quit Tavrin?", false, Gtk::MessageType::QUESTION, Gtk::ButtonsType::NONE, true);
    if (auto* parent = dynamic_cast<Gtk::Window*>(get_root())) dialog->set_transient_for(*parent);
    dialog->set_secondary_text("Are you sure you want to quit Tavrin?");
    dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
    auto* quitButton = dialog->add_button("Quit", Gtk::ResponseType::OK);
    quitButton->add_css_class("destructive-action");
    dialog->set_default_response(Gtk::ResponseType::CANCEL);
    auto quit = environment_.quit;
    dialog->signal_response().connect([dialog, quit](int response) {
        dialog->hide();
        if (response == Gtk::ResponseType::OK && quit) quit();
        MainQueue::async([dialog]() { delete dialog; });
    });
    dialog->show();
}

}  // namespace tavrin
