/*
 * Serves a minimal Settings portal on its own session-bus connection. The constructor registers
 * the interface from portalXml at the portal's object path and takes the portal's bus name.
 * handleMethodCall answers Read and ReadAll from colorScheme_, and setColorScheme stores a new
 * value and announces it with SettingChanged. The destructor unregisters the object before closing
 * and releasing the connection, so no call can reach a destroyed instance.
 */
#include "support/SettingsPortal.hpp"

#include <string>

#include "support/BusHarness.hpp"

namespace tavrin::testing {

namespace {

constexpr const char* portalXml = R"XML(
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg name="namespace" type="s" direction="in"/><arg name="key" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="ReadAll">
      <arg name="namespaces" type="as" direction="in"/><arg name="value" type="a{sa{sv}}" direction="out"/>
    </method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
)XML";

}  // namespace

SettingsPortal::SettingsPortal(std::uint32_t colorScheme) : colorScheme_(colorScheme) {
    connection_ = newSessionBusConnection();
    // The introspection data is parsed once and kept for the whole process, shared by every
    // instance.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(portalXml, nullptr);
    // Only method calls get a handler. The table is static because GDBus keeps using it for as
    // long as the object stays registered.
    static const GDBusInterfaceVTable vtable = {handleMethodCall, nullptr, nullptr, {nullptr}};
    // this is the user data, which is how handleMethodCall reaches the instance's colorScheme_ and
    // reads_.
    objectId_ = g_dbus_connection_register_object(connection_, "/org/freedesktop/portal/desktop", node->interfaces[0],
                                                  &vtable, this, nullptr, nullptr);
    ownName(connection_, "org.freedesktop.portal.Desktop");
}

SettingsPortal::~SettingsPortal() {
    if (objectId_ != 0) g_dbus_connection_unregister_object(connection_, objectId_);
    if (connection_) {
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
}

void SettingsPortal::setColorScheme(std::uint32_t colorScheme) {
    colorScheme_ = colorScheme;
    g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/portal/desktop",
                                  "org.freedesktop.portal.Settings", "SettingChanged",
                                  g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme",
                                                g_variant_new_uint32(colorScheme)),
                                  nullptr);
    // Flushing sends the signal before returning, so it is on the bus by the time a test next runs
    // its main loop.
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

void SettingsPortal::handleMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SettingsPortal*>(data);
    // Any method other than Read is answered as ReadAll, whatever namespaces the caller asked for.
    if (std::string(method) == "Read") {
        const gchar* group = nullptr;
        const gchar* key = nullptr;
        // The &s format borrows the strings from parameters without copying them; they stay valid
        // for this call.
        g_variant_get(parameters, "(&s&s)", &group, &key);
        // Every Read counts, including ones for other settings, so readCount() reports all
        // lookups.
        ++self->reads_;
        if (std::string(group) == "org.freedesktop.appearance" && std::string(key) == "color-scheme") {
            // The value is wrapped twice, a variant holding a variant holding the uint32; with
            // colorScheme_ 1 the reply is (<<uint32 1>>).
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(self->colorScheme_))));
        } else {
            // Any other namespace or key gets the NotFound error.
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                                       "Requested setting not found");
        }
        return;
    }
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a{sa{sv}}"));
    GVariantBuilder appearance;
    g_variant_builder_init(&appearance, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&appearance, "{sv}", "color-scheme", g_variant_new_uint32(self->colorScheme_));
    // Adding the inner builder by address ends it into the outer array. With colorScheme_ 2 the
    // reply is ({"org.freedesktop.appearance": {"color-scheme": <uint32 2>}}).
    g_variant_builder_add(&all, "{sa{sv}}", "org.freedesktop.appearance", &appearance);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sa{sv}})", &all));
}

}  // namespace tavrin::testing
