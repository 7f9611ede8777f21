#pragma once

#include <gio/gio.h>

#include "core/BuildConfig.hpp"

namespace tavrin::testing {

// Starts the running program's application action `action` (no parameter) over the session bus,
// as a second start or the desktop's launcher does; whether the program answered.
inline bool activateProgramAction(GDBusConnection* bus, const char* action) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, build::appId, "/org/tavrin/Tavrin", "org.gtk.Actions", "Activate",
        g_variant_new("(s@av@a{sv})", action, g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0),
                      g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    return reply != nullptr;
}

}  // namespace tavrin::testing
