#include "onboarding/views/OnboardingWindowController.hpp"

#include "settings/ShortcutPreferences.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

OnboardingWindowController::OnboardingWindowController(std::function<void()> onComplete)
    : viewModel_(std::move(onComplete)), window_(std::make_unique<Gtk::Window>()) {
    window_->set_title("Welcome to Tavrin");
    window_->set_default_size(520, 360);
    window_->set_hide_on_close(true);
    content_.set_margin(32);
    title_.add_css_class("title-1");
    body_.set_wrap(true);
    body_.set_vexpand(true);
    body_.set_valign(Gtk::Align::START);
    next_.add_css_class("suggested-action");
    next_.set_halign(Gtk::Align::END);
    content_.append(title_);
    content_.append(body_);
    content_.append(next_);
    window_->set_child(content_);
    next_.signal_clicked().connect([this]() { viewModel_.next(); });
    viewModel_.signalChanged().connect([this]() { refresh(); });
    refresh();
}

OnboardingWindowController::~OnboardingWindowController() {
    if (window_) window_->hide();
}

void OnboardingWindowController::showWindow() { window_->present(); }

void OnboardingWindowController::close() { window_->hide(); }

void OnboardingWindowController::refresh() {
    using Step = OnboardingViewModel::Step;
    switch (viewModel_.step()) {
        case Step::welcome:
            title_.set_text("Welcome to Tavrin");
            body_.set_text(
                "Gemini, one key away: Tavrin lives in your tray and brings up Gemini with your "
                "gems, bookmarks and slash commands around it.");
            next_.set_label("Continue");
            break;
        case Step::permissions:
            title_.set_text("Permissions");
            body_.set_text(
                "Tavrin pastes screenshots through the page itself and asks for the microphone only "
                "when Gemini wants it. There is nothing to grant now.");
            next_.set_label("Continue");
            break;
        case Step::hotkey:
            title_.set_text("Your hot key");
            body_.set_text("Press " + ShortcutPreferences::shared().displayString() +
                           " anywhere to show or hide Tavrin." + (viewModel_.hotkeyTried() ? "\n\nThat's it!" : ""));
            next_.set_label("Continue");
            break;
        case Step::done:
            title_.set_text("You're all set");
            body_.set_text("Click the tray icon or press your hot key to start.");
            next_.set_label("Get Started");
            break;
    }
}

}  // namespace tavrin
