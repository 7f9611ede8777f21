#include "settings/views/SettingsWindowManager.hpp"

#include <gtkmm/window.h>

#include "core/MainQueue.hpp"
#include "core/NotificationNames.hpp"
#include "ui/SecondaryWindowPlacement.hpp"
#include "ui/WindowCloseKeys.hpp"

namespace tavrin {

SettingsWindowManager::SettingsWindowManager(ContentFactory makeContent) : makeContent_(std::move(makeContent)) {
    profileChangeObserver_ =
        NotificationCenter::defaultCenter().observe(notifications::activeProfileDidChange, [this]() {
            MainQueue::async(lifetime_.wrap([this]() {
                if (settingsWindow_ && settingsWindow_->get_visible()) {
                    settingsWindow_->close();
                    settingsWindow_.reset();
                    showSettings();
                }
            }));
        });
}

SettingsWindowManager::~SettingsWindowManager() = default;

void SettingsWindowManager::showSettings() {
    if (settingsWindow_ && settingsWindow_->get_visible()) {
        settingsWindow_->present();
        return;
    }
    auto window = std::make_unique<Gtk::Window>();
    window->set_title("Settings");
    window->set_default_size(windowWidth, windowHeight);
    window->set_resizable(false);
    window->set_hide_on_close(true);
    WindowCloseKeys::install(*window);
    window->set_child(*makeContent_());
    SecondaryWindowPlacement::placeOverActiveWindow(*window);
    settingsWindow_ = std::move(window);
    settingsWindow_->present();
}

}  // namespace tavrin
