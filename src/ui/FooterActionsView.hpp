#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gdkmm/enums.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include "ui/FooterActionsConfig.hpp"
#include "settings/AppShortcuts.hpp"

namespace tavrin {

class ProfileManager;

class ProfileSwitcherView;

// The bar of icon buttons shared by the menu-bar footer and the window footers. The
// configuration switches each button on; every button starts a named action of its surface
// ("win.") or of the application ("app."), so a button and its key always do the same thing,
// and a surface without the action shows the button disabled. The keys themselves are the
// application's accelerators (SurfaceActions::installAccelerators).
class FooterActionsView : public Gtk::Box {
public:
    struct Inputs {
        FooterActionsConfig config;
        bool canAddPanel = true;
        // Switching to another profile from the profile menu; without it no menu is shown.
        // The profile list the switcher shows; without it (or the switch) the footer has none.
        ProfileManager* profiles = nullptr;
        std::function<void(const std::string& profileId)> onSwitchProfile;
    };

    // What the bar shows of its surface: the menu-bar presentation's pin state.
    struct Environment {
        std::function<bool()> isPinned;
        // Subscribes to changes of the pin state; the connection is released with the bar.
        std::function<sigc::connection(std::function<void()>)> observePinned;
        // Whether the presentation is the floating window (the pin button's help text).
        std::function<bool()> isFloatingWindowMode;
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
    // The detailed action a button starts ("win.export", "app.settings('')").
    static std::string actionOf(Button which);
    // The profile menu, or nullptr while it is not shown.
    ProfileSwitcherView* profileSwitcher() const { return profileSwitcher_; }

    // Asks "Quit Tavrin?" over `parent` (may be null); `quit` runs on "Quit".
    static void askToQuit(Gtk::Window* parent, std::function<void()> quit);

private:
    static void describe(Gtk::Button& button, const std::string& text);
    Gtk::Button* addButton(Button which, const std::string& symbol, const std::string& tooltip);
    void refreshPin();
    void refreshAddPanel();
    void refreshProfileSwitcher();

    Inputs inputs_;
    Environment environment_;
    std::vector<std::pair<Button, Gtk::Button*>> buttons_;
    Gtk::Box* profileSlot_ = nullptr;
    ProfileSwitcherView* profileSwitcher_ = nullptr;
    sigc::connection pinnedConnection_;
    sigc::connection profilesConnection_;
};

}  // namespace tavrin
