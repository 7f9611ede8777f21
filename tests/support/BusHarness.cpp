/*
 * Gives tests a session-bus connection of their own and, on request, an object answering the
 * StatusNotifierWatcher interface that records item registrations. Because the connection is
 * private, closing it in the destructor leaves the process's shared bus connection alone. The
 * constructor registers the object before claiming the well-known name, so a client that sees the
 * name can already call it. call makes an asynchronous method call and spins the main loop until
 * the reply comes, so handlers on this thread, including any serving that call, keep running.
 */
#include "support/BusHarness.hpp"

#include <stdexcept>

#include "support/MainLoop.hpp"

namespace tavrin::testing {

namespace {

// Parsed once into static node info in the constructor, where interfaces[0] is this interface.
constexpr const char* watcherXml = R"XML(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
</node>
)XML";

}  // namespace

// MESSAGE_BUS_CONNECTION makes the new connection say Hello and get its own unique name; a missing
// address or a failed connect throws with the GError text, or "?" when none was set.
GDBusConnection* newSessionBusConnection() {
    GError* error = nullptr;
    GDBusConnection* connection = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address) {
        connection = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(address);
    }
    if (!connection) {
        std::string message = error ? error->message : "?";
        g_clear_error(&error);
        throw std::runtime_error("no session bus: " + message);
    }
    return connection;
}

void ownName(GDBusConnection* connection, const char* name) {
    // DBUS_NAME_FLAG_DO_NOT_QUEUE; 1 is DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER.
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 4u),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    // A failed call returns null, leaving result at 0, so it throws the same error as a name
    // already owned.
    guint32 result = 0;
    if (reply) {
        g_variant_get(reply, "(u)", &result);
        g_variant_unref(reply);
    }
    if (result != 1) throw std::runtime_error(std::string(name) + " is taken on this bus");
}

BusHarness::BusHarness(bool ownWatcher) {
    connection_ = newSessionBusConnection();
    if (!ownWatcher) return;
    // Static, so the XML is parsed once per process and shared by every harness that owns the
    // watcher.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(watcherXml, nullptr);
    static const GDBusInterfaceVTable vtable = {handleMethodCall, nullptr, nullptr, {nullptr}};
    // this is the user data, so handleMethodCall appends to this harness's registeredItems_.
    objectId_ = g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher", node->interfaces[0], &vtable,
                                                  this, nullptr, nullptr);
    ownName(connection_, "org.kde.StatusNotifierWatcher");
    ownsName_ = true;
}

BusHarness::~BusHarness() {
    if (objectId_ != 0) g_dbus_connection_unregister_object(connection_, objectId_);
    if (connection_) {
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }
}

// Both methods carry one string; RegisterStatusNotifierHost gets an empty reply and is not
// recorded.
void BusHarness::handleMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                  const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                  gpointer data) {
    auto* self = static_cast<BusHarness*>(data);
    const gchar* service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    if (std::string(method) == "RegisterStatusNotifierItem") {
        // As real watchers do, a path stands for the sender's own item.
        std::string name = service[0] == '/' ? std::string(sender) : std::string(service);
        self->registeredItems_.push_back(name);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* BusHarness::call(const std::string& service, const std::string& path, const std::string& interface,
                           const std::string& method, GVariant* parameters, std::string* error) {
    struct Pending {
        bool done = false;
        GVariant* reply = nullptr;
        std::string error;
    } pending;
    g_dbus_connection_call(
        connection_, service.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 30000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* p = static_cast<Pending*>(data);
            GError* failure = nullptr;
            p->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure);
            if (failure) p->error = failure->message;
            g_clear_error(&failure);
            p->done = true;
        },
        &pending);
    // Waits 40 seconds, longer than the call's own 30-second timeout, so a silent peer normally
    // ends with a timeout error in pending.error.
    runMainLoopUntil([&] { return pending.done; }, std::chrono::seconds(40));
    // The reply goes to the caller as is (null on failure), with the error text copied out when
    // error is non-null.
    if (error) *error = pending.error;
    return pending.reply;
}

}  // namespace tavrin::testing
