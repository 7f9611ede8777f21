/*
 * Wires the --toggle option into the application: the option is registered, an action of the same
 * name runs the handler in the primary instance, and a local-options hook decides for each launch
 * whether to forward the toggle, start normally, or exit. The action and the hook share one
 * handler.
 */
#include "app/RemoteToggle.hpp"

#include <giomm/simpleaction.h>
#include <glibmm/variantdict.h>
#include <gtkmm/application.h>

#include <memory>

#include "core/Logger.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

void RemoteToggle::install(const Glib::RefPtr<Gtk::Application>& app, std::function<void()> handler) {
    auto toggle = std::make_shared<std::function<void()>>(std::move(handler));
    app->add_main_option_entry(Gio::Application::OptionType::BOOL, "toggle", '\0',
                               "Show or hide Tavrin in the running instance");
    app->add_action(actionName, [toggle]() {
        if (*toggle) (*toggle)();
    });
    Gtk::Application* application = app.get();
    app->signal_handle_local_options().connect(
        [application, toggle](const Glib::RefPtr<Glib::VariantDict>& options) -> int {
            // Returning -1 lets startup go on as usual; 0 or 1 makes this process exit with that
            // status.
            if (!options->contains("toggle")) return -1;
            try {
                application->register_application();
            } catch (const Glib::Error& error) {
                Logger::shared().error(std::string("Could not reach the session bus: ") + error.what());
                return 1;
            }
            if (application->is_remote()) {
                application->activate_action(actionName);
                return 0;
            }
            // We are the first instance: start, then toggle once the main loop runs.
            MainQueue::async([toggle]() {
                if (*toggle) (*toggle)();
            });
            // Startup continues, so this process becomes the primary instance.
            return -1;
        },
        false);
}

}  // namespace tavrin
