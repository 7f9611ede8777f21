/*
 * Sends an org.gtk.Actions.Activate call to the process that owns the application id on the
 * session bus, using plain GDBus and no window system. activateAction gets a session bus
 * connection, builds the object path with objectPathFor, and adds the desktop's activation data
 * from platformData. It maps the outcome to a Delivery and, on failure, leaves a message in
 * error_.
 */
#include "app/RunningInstance.hpp"

#include <gio/gio.h>

#include <cstdlib>
#include <memory>

namespace tavrin {

namespace {

// Deleters for unique_ptr, so the bus connection and each GError are released on every return
// path.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

// The desktop's activation token and X startup id, as GApplication forwards them.
GVariant* platformData() {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    // Unset or empty variables add nothing, so without either one the dictionary is empty.
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN"); token && *token) {
        g_variant_builder_add(&builder, "{sv}", "activation-token", g_variant_new_string(token));
    }
    if (const char* startup = std::getenv("DESKTOP_STARTUP_ID"); startup && *startup) {
        g_variant_builder_add(&builder, "{sv}", "desktop-startup-id", g_variant_new_string(startup));
    }
    return g_variant_builder_end(&builder);
}

}  // namespace

RunningInstance::RunningInstance(std::string applicationId) : applicationId_(std::move(applicationId)) {}

// For example, "org.example.My-App" gives "/org/example/My_App".
std::string RunningInstance::objectPathFor(const std::string& applicationId) {
    // GApplication's rule: "/" plus the id with dots as slashes and dashes as underscores.
    std::string path = "/";
    for (char c : applicationId) {
        if (c == '.') {
            path += '/';
        } else if (c == '-') {
            path += '_';
        } else {
            path += c;
        }
    }
    return path;
}

RunningInstance::Delivery RunningInstance::activateAction(const std::string& action) {
    error_.clear();
    GError* rawError = nullptr;
    std::unique_ptr<GDBusConnection, ObjectUnref> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError));
    // rawError stays null when the bus is reached, so it can be passed again to the call below.
    std::unique_ptr<GError, ErrorFree> error(rawError);
    if (!bus) {
        error_ = std::string("Could not reach the session bus: ") + (error ? error->message : "unknown error");
        return Delivery::failed;
    }
    // No auto-start: a bus that could start the program would start it without this process's
    // display, environment and options.
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), applicationId_.c_str(), objectPathFor(applicationId_).c_str(), "org.gtk.Actions", "Activate",
        g_variant_new("(s@av@a{sv})", action.c_str(), g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0),
                      platformData()),
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, &rawError);
    // The call's error, if any, replaces the first one, which is still null at this point.
    error.reset(rawError);
    if (reply) {
        g_variant_unref(reply);
        return Delivery::delivered;
    }
    // These two errors mean that no process owns the name, which is not a failure of this process.
    if (error && (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                  g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))) {
        return Delivery::noInstance;
    }
    error_ = std::string("The running Tavrin did not take \"") + action +
             "\": " + (error ? error->message : "unknown error");
    return Delivery::failed;
}

}  // namespace tavrin
