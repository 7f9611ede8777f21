#pragma once

#include <functional>
#include <memory>

#include <glibmm/refptr.h>

#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"

namespace Gtk {
class Application;
class Widget;
class Window;
}  // namespace Gtk

namespace tavrin {

// Owns the one Settings window. Whoever opens settings calls showSettings(), after writing the
// wanted tab to "selectedSettingsTab" if it wants one. A visible window is brought forward; a
// closed one goes at once (none is kept hidden). When the active profile changes while the window is on screen, it
// is replaced by a fresh one, so the settings show the new profile's data; the new one keeps
// the old one's place over its parent window and takes the keyboard. The window is one of the
// application's, so the application's keys work in it. Main thread only.
class SettingsWindowManager {
public:
    using ContentFactory = std::function<Gtk::Widget*()>;  // gives a managed widget

    static constexpr int windowWidth = 600;
    static constexpr int windowHeight = 500;

    // Each new window gets a new content from `makeContent` and joins `application`.
    // `presentation` gives the presentation's window on screen: a switch makes it anew, and a
    // Settings window that was over the old one comes back over the new one.
    explicit SettingsWindowManager(ContentFactory makeContent, Glib::RefPtr<Gtk::Application> application = {},
                                   std::function<Gtk::Window*()> presentation = {});
    ~SettingsWindowManager();
    SettingsWindowManager(const SettingsWindowManager&) = delete;
    SettingsWindowManager& operator=(const SettingsWindowManager&) = delete;

    void showSettings();
    // The window on screen, or nullptr.
    Gtk::Window* settingsWindow() const { return settingsWindow_.get(); }

private:
    // A new window over `parent`, or over the window in front without one.
    void openWindow(Gtk::Window* parent);
    void replaceWindow();

    std::unique_ptr<Gtk::Window> settingsWindow_;
    ContentFactory makeContent_;
    Glib::RefPtr<Gtk::Application> application_;
    std::function<Gtk::Window*()> presentation_;
    ObserverToken profileChangeObserver_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
