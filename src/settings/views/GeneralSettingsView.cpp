/*
 * Builds the General settings pane: launch at login, automatic updates, and the current version
 * with a button to check for updates. Taps go to the view model. Refresh redraws every control
 * from the view model's values, on each change it signals and once at construction. Mapping the
 * pane queues a reload of the settings.
 */
#include "settings/views/GeneralSettingsView.hpp"

#include "settings/views/SettingsSwitch.hpp"

namespace tavrin {

GeneralSettingsView::GeneralSettingsView(LoginItemService& loginItem, UpdateService& updates, UserDefaults& defaults,
                                         NotificationCenter& notifications)
    : SettingsPane("General", "Configure general application behavior"),
      viewModel_(loginItem, updates, defaults, notifications) {
    auto* login = Gtk::make_managed<SettingsRow>("power", "Launch at Login",
                                                 "Automatically open Tavrin when you log in to your desktop");
    // Asks for a flip instead of passing the requested state. The switch then snaps back to the
    // view model's value at once.
    launchAtLogin_ = Gtk::make_managed<SettingsSwitch>("Launch at Login", [this](bool) {
        viewModel_.toggleLaunchAtLogin();
        // It moves when the login item says so, about 0.3 seconds later.
        launchAtLogin_->sync(viewModel_.isLaunchAtLoginEnabled());
    });
    login->addControl(*launchAtLogin_);
    addRow(*login);

    auto* automatic = Gtk::make_managed<SettingsRow>("arrow.triangle.2.circlepath", "Automatic Updates",
                                                     "Periodically check for new versions in the background");
    automaticUpdates_ = Gtk::make_managed<SettingsSwitch>(
        "Automatic Updates", [this](bool requested) { viewModel_.setAutomaticallyChecksForUpdates(requested); });
    automatic->addControl(*automaticUpdates_);
    addRow(*automatic);

    versionRow_ = Gtk::make_managed<SettingsRow>("info.circle", "Current Version");
    checkForUpdates_ = Gtk::make_managed<Gtk::Button>("Check for Updates...");
    // The button is enabled only while the view model reports a check can start; see refresh.
    checkForUpdates_->signal_clicked().connect([this]() { viewModel_.checkForUpdates(); });
    versionRow_->addControl(*checkForUpdates_);
    addRow(*versionRow_);

    viewModel_.signalChanged().connect(sigc::mem_fun(*this, &GeneralSettingsView::refresh));
    // On each mapping, the reload is queued for a later main-loop pass and wrapped in lifetime_,
    // tying the task to this view.
    signal_map().connect([this]() { MainQueue::async(lifetime_.wrap([this]() { viewModel_.loadSettings(); })); });
    refresh();
}

void GeneralSettingsView::refresh() {
    // The switch shows the copy the view model took, not the flip the user asked for.
    launchAtLogin_->sync(viewModel_.isLaunchAtLoginEnabled());
    automaticUpdates_->sync(viewModel_.automaticallyChecksForUpdates());
    // The version text is put in the row's subtitle, beside the button.
    versionRow_->setSubtitle(viewModel_.versionText());
    // Greys out the button while a check cannot start, so it cannot be pressed twice.
    checkForUpdates_->set_sensitive(viewModel_.canCheckForUpdates());
}

}  // namespace tavrin
