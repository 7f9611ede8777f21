#include "settings/views/SettingsWindowManager.hpp"

#include <gtkmm/window.h>

#include "core/MainQueue.hpp"
#include "core/NotificationNames.hpp"
#include "platform/windows/WindowRelease.hpp"
#include "ui/ApplicationKeys.hpp"
#include "ui/SecondaryWindowPlacement.hpp"
#include "ui/WindowCloseKeys.hpp"

namespace tavrin {

SettingsWindowManager::SettingsWindowManager(ContentFactory makeContent, Glib::RefPtr<Gtk::Application> application,
                                             std::function<Gtk::Window*()> presentation)
    : makeContent_(std::move(makeContent)), application_(std::move(application)), presentation_(std::move(presentation)) {
    profileChangeObserver_ =
        NotificationCenter::defaultCenter().observe(notifications::activeProfileDidChange, [this]() {
            // Two turns later: the presentation is rebuilt and shown again for the new profile
            // first, so the new settings window comes up in front of it with the keyboard.
            MainQueue::async(
                lifetime_.wrap([this]() { MainQueue::async(lifetime_.wrap([this]() { replaceWindow(); })); }));
        });
}

SettingsWindowManager::~SettingsWindowManager() = default;

void SettingsWindowManager::showSettings() {
    if (settingsWindow_ && settingsWindow_->get_visible()) {
        settingsWindow_->present();
        return;
    }
    openWindow(nullptr);
}

void SettingsWindowManager::replaceWindow() {
    if (!settingsWindow_ || !settingsWindow_->get_visible()) return;
    Gtk::Window* parent = settingsWindow_->get_transient_for();
    // A parent that went with the switch was the presentation, made anew for the new profile.
    if ((!parent || !parent->get_visible()) && presentation_) parent = presentation_();
    WindowRelease::release(std::move(settingsWindow_));
    openWindow(parent && parent->get_visible() ? parent : nullptr);
}

void SettingsWindowManager::openWindow(Gtk::Window* parent) {
    auto window = std::make_unique<Gtk::Window>();
    window->set_title("Settings");
    window->set_default_size(windowWidth, windowHeight);
    window->set_resizable(false);
    // Closed, it goes at once: a new one opens next time.
    window->signal_close_request().connect(
        [this, closing = window.get()]() {
            if (settingsWindow_.get() == closing) WindowRelease::release(std::move(settingsWindow_));
            return true;
        },
        false);
    WindowCloseKeys::install(*window);
    ApplicationKeys::join(*window, application_);
    window->set_child(*makeContent_());
    if (parent) {
        SecondaryWindowPlacement::placeOver(*window, parent);
    } else {
        SecondaryWindowPlacement::placeOverActiveWindow(*window);
    }
    settingsWindow_ = std::move(window);
    settingsWindow_->present();
}

}  // namespace tavrin
