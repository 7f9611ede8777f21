#include "ui/ApplicationKeys.hpp"

#include <gtkmm/application.h>
#include <gtkmm/window.h>

namespace tavrin {

namespace {

constexpr const char* rememberedKey = "tavrin-remembered-application";
constexpr const char* pausedKey = "tavrin-application-keys-paused";

// The application the window belongs to when it is not paused.
Glib::RefPtr<Gtk::Application>& remembered(Gtk::Window& window) {
    auto* slot = static_cast<Glib::RefPtr<Gtk::Application>*>(window.get_data(rememberedKey));
    if (!slot) {
        slot = new Glib::RefPtr<Gtk::Application>(window.get_application());
        window.set_data(rememberedKey, slot,
                        [](void* data) { delete static_cast<Glib::RefPtr<Gtk::Application>*>(data); });
    }
    return *slot;
}

bool paused(Gtk::Window& window) { return window.get_data(pausedKey) != nullptr; }

}  // namespace

void ApplicationKeys::join(Gtk::Window& window, const Glib::RefPtr<Gtk::Application>& application) {
    if (!application) return;
    keep(window);
    remembered(window) = application;
    if (!paused(window) && window.get_application() != application) window.set_application(application);
}

void ApplicationKeys::keep(Gtk::Window& window) {
    if (window.get_data(rememberedKey)) return;
    remembered(window);
    window.property_application().signal_changed().connect([&window]() {
        if (auto application = window.get_application()) remembered(window) = application;
    });
    window.signal_show().connect([&window]() {
        if (!window.get_application() && !paused(window) && remembered(window)) {
            window.set_application(remembered(window));
        }
    });
}

std::shared_ptr<void> ApplicationKeys::pause(Gtk::Window& window) {
    keep(window);
    window.set_data(pausedKey, reinterpret_cast<void*>(1));
    if (window.get_application()) window.unset_application();
    // The hold ends with the window when the window goes first.
    auto alive = std::make_shared<bool>(true);
    window.signal_destroy().connect([alive]() { *alive = false; });
    return std::shared_ptr<void>(nullptr, [&window, alive](void*) {
        if (!*alive) return;
        window.set_data(pausedKey, nullptr);
        if (window.get_visible() && !window.get_application() && remembered(window)) {
            window.set_application(remembered(window));
        }
    });
}

}  // namespace tavrin
