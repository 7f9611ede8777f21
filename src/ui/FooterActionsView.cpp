/*
 * Builds a horizontal bar of frameless icon buttons from a FooterActionsConfig, each bound to a
 * detailed action name from actionOf(), so the bar handles no clicks itself. Buttons are recorded
 * in buttons_, which button() searches and the refresh methods use to update help text and style
 * after construction. The pin button follows the Environment's pin state through a subscription,
 * the add-panel button follows setCanAddPanel(), and the profile switcher appears or goes as the
 * ProfileManager's list changes. Both subscriptions are dropped in the destructor.
 */
#include "ui/FooterActionsView.hpp"

#include "ui/AccessibleLabel.hpp"

#include <gdkmm/display.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include "ui/SymbolIcons.hpp"
#include "core/MainQueue.hpp"
#include "platform/windows/WindowRelease.hpp"
#include "settings/views/ProfileSwitcherView.hpp"
#include "storage/ProfileManager.hpp"
#include "ui/SecondaryWindowPlacement.hpp"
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


}  // namespace

FooterActionsView::FooterActionsView(Inputs inputs, Environment environment)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6),
      inputs_(std::move(inputs)),
      environment_(std::move(environment)) {
    const auto& config = inputs_.config;
    installStyleSheet(footerStyles);
    add_css_class("tavrin-footer-actions");
    set_margin_start(config.horizontalPadding);
    set_margin_end(config.horizontalPadding);
    set_margin_top(config.verticalPadding);
    set_margin_bottom(config.verticalPadding);

    // Settings, quit and the profile menu are appended before the expanding spacer below, so they
    // sit at the start and every later button is pushed to the end.
    if (config.enableSettingsButton) {
        addButton(Button::settings, "gearshape", "Settings");
    }
    if (config.enableQuitButton) {
        addButton(Button::quit, "power", "Quit (" + AppShortcuts::quit.displayText() + ")");
    }
    // Needs a ProfileManager as well as the flag; the slot is an empty box that
    // refreshProfileSwitcher() fills or empties on every change of the profile list.
    if (config.enableProfileSwitcher && inputs_.profiles) {
        profileSlot_ = Gtk::make_managed<Gtk::Box>();
        append(*profileSlot_);
        profilesConnection_ =
            inputs_.profiles->signalProfilesChanged().connect([this]() { refreshProfileSwitcher(); });
        refreshProfileSwitcher();
    }

    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    append(*space);

    if (config.enableShortcutsButton) {
        addButton(Button::shortcuts, "keyboard", "Show keyboard shortcuts");
    }
    if (config.enableSlashCommandsButton) {
        addButton(Button::slashCommands, "terminal", "Show slash commands");
    }
    if (config.enableWorkspacesButton) {
        addButton(Button::workspaces, "square.grid.2x2", "Manage Workspaces");
    }
    if (config.enableExportConversationButton) {
        addButton(Button::exportConversation, "doc.text", "Export conversation");
    }
    if (config.enableSaveWorkspaceButton) {
        addButton(Button::saveWorkspace, "square.on.square", "Save current panels as a workspace");
    }
    if (config.enableScreenshotButton) {
        addButton(Button::screenshot, "camera.viewfinder", "Take a screenshot");
    }
    // The pin starts without a tooltip: refreshPin() sets its icon, accent and help now, and again
    // on each change when the environment can report changes.
    if (config.enablePinButton) {
        addButton(Button::pin, "pin", "");
        if (environment_.observePinned) pinnedConnection_ = environment_.observePinned([this]() { refreshPin(); });
        refreshPin();
    }
    if (config.enableNewWindowButton) {
        addButton(Button::newWindow, "rectangle.badge.plus",
                  "New Window (" + AppShortcuts::newWindow.displayText() + ")");
    }
    // Likewise the add-panel help comes from refreshAddPanel(), since it depends on canAddPanel.
    if (config.enableNewTabButton) {
        addButton(Button::addPanel, "rectangle.stack.badge.plus", "");
        refreshAddPanel();
    }
}

// Disconnecting stops both callbacks, which capture this, from running on a destroyed bar.
FooterActionsView::~FooterActionsView() {
    pinnedConnection_.disconnect();
    profilesConnection_.disconnect();
}

// An icon-only button says what it does in its tooltip, and to screen readers by the same words.
void FooterActionsView::describe(Gtk::Button& button, const std::string& text) {
    button.set_tooltip_text(text);
    setAccessibleLabel(button, text);
}

std::string FooterActionsView::actionOf(Button which) {
    switch (which) {
        case Button::settings: return std::string(AppShortcuts::settingsAction);
        case Button::quit: return "app.quit";
        case Button::shortcuts: return "win.show-shortcuts";
        case Button::slashCommands: return "win.show-slash-commands";
        case Button::workspaces: return "win.show-workspaces";
        case Button::exportConversation: return "win.export";
        case Button::saveWorkspace: return "win.save-workspace";
        case Button::screenshot: return "win.screenshot";
        case Button::pin: return "win.pin";
        case Button::newWindow: return "app.new-window";
        case Button::addPanel: return "win.new-tab";
    }
    // Only a value outside the enumeration reaches here, and its button then gets an empty action
    // name.
    return {};
}

Gtk::Button* FooterActionsView::addButton(Button which, const std::string& symbol, const std::string& tooltip) {
    auto* image = SymbolIcons::image(symbol, 16);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_child(*image);
    button->set_has_frame(false);
    button->add_css_class("tavrin-footer-button");
    button->set_focus_on_click(false);
    // An empty tooltip means a refresh method supplies the help later.
    if (!tooltip.empty()) describe(*button, tooltip);
    button->set_detailed_action_name(actionOf(which));
    append(*button);
    buttons_.emplace_back(which, button);
    return button;
}

// Linear search of buttons_ in creation order; nullptr when the configuration left the button out.
Gtk::Button* FooterActionsView::button(Button which) const {
    for (const auto& [kind, widget] : buttons_) {
        if (kind == which) return widget;
    }
    return nullptr;
}

// The flag is stored even without an add-panel button, so inputs() still reports it.
void FooterActionsView::setCanAddPanel(bool canAddPanel) {
    inputs_.canAddPanel = canAddPanel;
    refreshAddPanel();
}

void FooterActionsView::refreshPin() {
    auto* pin = button(Button::pin);
    if (!pin) return;
    // A missing isPinned callback counts as not pinned.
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
    // A missing isFloatingWindowMode callback picks the tray wording.
    if (floating) {
        describe(*pin, pinned ? "Stop keeping window on top" : "Keep window on top");
    } else {
        describe(*pin, pinned ? "Unpin from Tray" : "Pin to Tray");
    }
}

void FooterActionsView::refreshAddPanel() {
    auto* add = button(Button::addPanel);
    if (!add) return;
    // At the limit the button is dimmed and its help says why; its action name stays set.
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
    // The menu needs a switch callback and at least two profiles: with three it is built once,
    // when deletions leave one it is removed and forgotten, and a later second profile builds a
    // new one.
    const bool show = static_cast<bool>(inputs_.onSwitchProfile) && inputs_.profiles->profiles().size() >= 2;
    if (show && !profileSwitcher_) {
        // Its link to the settings opens app.settings with the "profiles" target.
        profileSwitcher_ = Gtk::make_managed<ProfileSwitcherView>(
            *inputs_.profiles, inputs_.onSwitchProfile,
            [this]() { activate_action("app.settings", Glib::Variant<Glib::ustring>::create("profiles")); });
        profileSlot_->append(*profileSwitcher_);
    } else if (!show && profileSwitcher_) {
        profileSlot_->remove(*profileSwitcher_);
        profileSwitcher_ = nullptr;
    }
}

void FooterActionsView::askToQuit(Gtk::Window* parent, std::function<void()> quit) {
    // Allocated on the heap with no C++ owner; the response handler hands it to WindowRelease.
    auto* dialog =
        new Gtk::MessageDialog("Are you sure you want to quit Tavrin?", false, Gtk::MessageType::QUESTION,
                               Gtk::ButtonsType::NONE, true);
    // The question is said once in the window; the title bar carries the title.
    dialog->set_title("Quit Tavrin?");
    // Over the window it was asked from, centred there (a window manager may place a dialog
    // elsewhere, and without one X puts it in the screen's corner); without one, mid-screen.
    SecondaryWindowPlacement::placeOver(*dialog, parent);
    dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
    auto* quitButton = dialog->add_button("Quit", Gtk::ResponseType::OK);
    quitButton->add_css_class("destructive-action");
    // Cancel is the default answer, so quitting takes the Quit button itself.
    dialog->set_default_response(Gtk::ResponseType::CANCEL);
    // Any response but OK, such as closing the dialog, only releases it; the dialog is released
    // before quit runs, and an empty quit does nothing.
    dialog->signal_response().connect([dialog, quit](int response) {
        WindowRelease::release(dialog);
        if (response == Gtk::ResponseType::OK && quit) quit();
    });
    dialog->show();
}

}  // namespace tavrin
