/*
 * Builds the Gemini settings pane: two switch rows whose taps toggle values in the view model. The
 * switches are redrawn from the view model's values, not from the tap. Settings are reloaded each
 * time the pane is mapped, and every change the view model signals is redrawn through refresh.
 */
#include "settings/views/GeminiSettingsView.hpp"

#include "settings/views/SettingsSwitch.hpp"

namespace tavrin {

GeminiSettingsView::GeminiSettingsView(UserDefaults& defaults, NotificationCenter& notifications)
    : SettingsPane("Gemini", "Configure Gemini behavior and preferences"), viewModel_(defaults, notifications) {
    auto* pro = Gtk::make_managed<SettingsRow>("bolt.fill", "Auto Default to Pro",
                                               "Automatically switch to Pro model when opening a new window");
    // The tapped state is ignored: the view model flips its own value, and its change signal
    // brings the switch into line.
    autoDefaultToPro_ =
        Gtk::make_managed<SettingsSwitch>("Auto Default to Pro", [this](bool) { viewModel_.toggleAutoDefaultToPro(); });
    pro->addControl(*autoDefaultToPro_);
    addRow(*pro);

    auto* upsell = Gtk::make_managed<SettingsRow>("eye.slash.fill", "Hide Ultra Upgrade Prompts",
                                                  "Remove Google AI Ultra upsell banners from the interface");
    hideUltraUpsell_ = Gtk::make_managed<SettingsSwitch>("Hide Ultra Upgrade Prompts",
                                                         [this](bool) { viewModel_.toggleHideUltraUpsell(); });
    upsell->addControl(*hideUltraUpsell_);
    addRow(*upsell);

    viewModel_.signalChanged().connect(sigc::mem_fun(*this, &GeminiSettingsView::refresh));
    // Each time the pane is mapped, the reload runs on a later main-loop pass. It is wrapped in
    // lifetime_, tying the queued task to this view.
    signal_map().connect([this]() { MainQueue::async(lifetime_.wrap([this]() { viewModel_.loadSettings(); })); });
    // Shows the values the view model holds at construction, before any reload.
    refresh();
}

void GeminiSettingsView::refresh() {
    autoDefaultToPro_->sync(viewModel_.isAutoDefaultToProEnabled());
    hideUltraUpsell_->sync(viewModel_.isHideUltraUpsell());
}

}  // namespace tavrin
