/*
 * Keeps GTK's prefer-dark setting in line with the settings portal's appearance color-scheme. The
 * constructor subscribes to the portal's SettingChanged signal for the appearance namespace and
 * then starts one asynchronous Read of the key. Both readDone and settingChanged hand the value to
 * apply, which unwraps nested variants, stores the number and sets
 * gtk-application-prefer-dark-theme. The destructor cancels a pending Read, drops the subscription
 * and releases the connection reference held since construction.
 */
#include "platform/desktop/DesktopColorScheme.hpp"

#include <cstdint>
#include <string_view>

#include <gtk/gtk.h>

#include "core/Logger.hpp"

namespace tavrin {

namespace {

constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
constexpr const char* colorSchemeKey = "color-scheme";

// Read answers the value in a variant, older portals in a variant inside a variant.
GVariant* unwrap(GVariant* value) {
    // Takes its own reference, so the caller's value can be released separately. Each loop step
    // swaps that reference for the next level's. The caller gets back a reference it must release,
    // as apply does.
    GVariant* inner = g_variant_ref(value);
    while (inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    return inner;
}

}  // namespace

DesktopColorScheme::DesktopColorScheme(GDBusConnection* connection) {
    // A theme the user named (GTK_THEME=Adwaita:dark) is theirs to keep.
    if (const char* theme = g_getenv("GTK_THEME"); theme && *theme) return;
    // A connection passed in is referenced so that the destructor's unref balances it. Otherwise
    // the synchronous lookup returns a reference of its own, or null when there is no session bus,
    // which leaves the object doing nothing.
    connection_ = connection ? static_cast<GDBusConnection*>(g_object_ref(connection))
                             : g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!connection_) return;
    // Subscribing before the Read is sent means a change made while the Read is in flight is still
    // heard.
    subscription_ = g_dbus_connection_signal_subscribe(connection_, portalName, settingsInterface, "SettingChanged",
                                                       portalPath, appearanceNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       &DesktopColorScheme::settingChanged, this, nullptr);
    cancellable_ = g_cancellable_new();
    // The reply must have type (v) and may take at most 5000 ms. The cancellable is what lets the
    // destructor keep this callback away from a freed object.
    g_dbus_connection_call(connection_, portalName, portalPath, settingsInterface, "Read",
                           g_variant_new("(ss)", appearanceNamespace, colorSchemeKey), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, 5000, cancellable_, &DesktopColorScheme::readDone, this);
}

DesktopColorScheme::~DesktopColorScheme() {
    if (cancellable_) {
        g_cancellable_cancel(cancellable_);
        g_object_unref(cancellable_);
    }
    if (connection_) {
        if (subscription_) g_dbus_connection_signal_unsubscribe(connection_, subscription_);
        g_object_unref(connection_);
    }
}

void DesktopColorScheme::readDone(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (!reply) {
        // Cancelled means the object is gone: touch nothing.
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            Logger::shared().info(std::string("[Appearance] No desktop colour preference: ") +
                                  (error ? error->message : "no answer"));
        }
        g_clear_error(&error);
        return;
    }
    // Child 0 of the (v) tuple is still a variant, which apply unwraps.
    GVariant* value = g_variant_get_child_value(reply, 0);
    static_cast<DesktopColorScheme*>(data)->apply(value);
    g_variant_unref(value);
    g_variant_unref(reply);
}

void DesktopColorScheme::settingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                        GVariant* parameters, gpointer data) {
    // Guards the (&s&sv) unpacking below, which expects exactly this signature.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const gchar* group = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    // The &s strings point into parameters and need no freeing, but the v value comes back as a
    // new reference, released at the end.
    g_variant_get(parameters, "(&s&sv)", &group, &key, &value);
    if (std::string_view(group) == appearanceNamespace && std::string_view(key) == colorSchemeKey) {
        static_cast<DesktopColorScheme*>(data)->apply(value);
    }
    g_variant_unref(value);
}

void DesktopColorScheme::apply(GVariant* value) {
    GVariant* inner = unwrap(value);
    if (!inner) return;
    // A value of any other type is ignored and the stored scheme stays as it was. For example, 1
    // stores 1 and turns dark on, while 2 stores 2 and turns it off.
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
        colorScheme_ = g_variant_get_uint32(inner);
        const bool dark = prefersDark(*colorScheme_);
        // When GTK has no default settings object, only the stored value and the log change.
        if (GtkSettings* settings = gtk_settings_get_default()) {
            g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
        }
        Logger::shared().info(std::string("[Appearance] Desktop prefers ") + (dark ? "dark" : "light") +
                              " (color-scheme " + std::to_string(*colorScheme_) + ")");
    }
    g_variant_unref(inner);
}

}  // namespace tavrin
