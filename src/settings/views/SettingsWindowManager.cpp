#include "settings/views/SettingsWindowManager.hpp"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "core/MainQueue.hpp"
#include "core/NotificationNames.hpp"
#include "windows/views/WindowCloseKeys.hpp"

namespace tavrin {

SettingsWindowManager::SettingsWindowManager() {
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

SettingsWindowManager& SettingsWindowManager::shared() {
    static SettingsWindowManager instance;
    return instance;
}

Gtk::Widget* SettingsWindowManager::makeContent() const {
    if (contentFactory_) return contentFactory_();
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    box->set_valign(Gtk::Align::CENTER);
    box->set_halign(Gtk::Align::CENTER);
    auto* title = Gtk::make_managed<Gtk::Label>("Settings");
    title->add_css_class("title-1");
    auto* notice = Gtk::make_managed<Gtk::Label>("The settings panes are not available in this version yet.");
    notice->add_css_class("dim-label");
    box->append(*title);
    box->append(*notice);
    return box;
}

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
    window->set_child(*makeContent());
    settingsWindow_ = std::move(window);
    settingsWindow_->present();
}

}  // namespace tavrin
