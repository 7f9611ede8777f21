/*
 * Publishes the program's tray icon as an org.kde.StatusNotifierItem on the session bus and
 * registers it with the StatusNotifierWatcher whenever one is on the bus. The constructor exports
 * the item object, creates a DBusMenuExporter at menuPath, claims a per-process bus name, and only
 * then watches watcherName; watcherAppeared calls registerWithWatcher, whose asynchronous reply
 * sets registered_, and watcherVanished clears it and warns once per loss. Calls from the host
 * become activated_ and contextMenuRequested_ emissions carrying the click point. Property reads
 * describe the icon, either a themed name or pixmaps drawn by iconPixels.
 */
#include "platform/tray/StatusNotifierItem.hpp"

#include <unistd.h>

#include <cairo.h>
#include <gtk/gtk.h>

#include "core/BuildConfig.hpp"
#include "core/Logger.hpp"

namespace tavrin {

namespace {

// Introspection data for the item object; parsed once by interfaceInfo below.
constexpr const char* interfaceXml = R"XML(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
  </interface>
</node>
)XML";

GDBusInterfaceInfo* interfaceInfo() {
    // Parsed once and kept for the process's life; a parse failure would leave node null, so this
    // XML must stay well-formed.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interfaceXml, nullptr);
    return node->interfaces[0];
}

// A floating empty a(iiay) for the pixmap properties left unused; the caller's variant takes
// ownership of it.
GVariant* emptyPixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// The installed symbolic icon, which the tray host recolours to match its panel; without it
// (running from the build folder) hosts draw the pixmap.
std::string themedIconName() {
    GdkDisplay* display = gdk_display_get_default();
    // With no display open there is no icon theme to ask, so the item falls back to IconPixmap.
    if (!display) return {};
    GtkIconTheme* theme = gtk_icon_theme_get_for_display(display);
    const std::string symbolic = std::string(build::appId) + "-symbolic";
    // Empty when the theme lacks the "-symbolic" name, which makes IconName empty as well.
    return gtk_icon_theme_has_icon(theme, symbolic.c_str()) ? symbolic : "";
}

// Numbers items within this process so each gets its own bus name: with pid 1234 the first is
// "org.kde.StatusNotifierItem-1234-1", the next "-1234-2".
int itemCounter = 0;

}  // namespace

StatusNotifierItem::StatusNotifierItem(GDBusConnection* connection) {
    GError* error = nullptr;
    // A null connection means the session bus, fetched synchronously.
    connection_ =
        connection ? G_DBUS_CONNECTION(g_object_ref(connection)) : g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // On this and each later early return, the members not yet set stay empty; the destructor
    // checks each before releasing it.
    if (!connection_) {
        Logger::shared().warning(std::string("No session bus for the tray item: ") + (error ? error->message : "?"));
        g_clear_error(&error);
        return;
    }
    // Created before any asynchronous call so the destructor can cancel all of them.
    cancellable_ = g_cancellable_new();
    iconName_ = themedIconName();
    serviceName_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++itemCounter);

    static const GDBusInterfaceVTable vtable = {handleMethodCall, handleGetProperty, nullptr, {nullptr}};
    objectId_ =
        g_dbus_connection_register_object(connection_, itemPath, interfaceInfo(), &vtable, this, nullptr, &error);
    // Without the item object there is no menu, no bus name and no watch, so the item never
    // registers.
    if (objectId_ == 0) {
        Logger::shared().warning(std::string("Could not export the tray item: ") + (error ? error->message : "?"));
        g_clear_error(&error);
        return;
    }
    menu_ = std::make_unique<DBusMenuExporter>(connection_, menuPath);

    // The name must be ours before the watcher hears of it, so ask for it synchronously.
    GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", serviceName_.c_str(), 4u),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    // Only the call's success is checked, not the code it returns; when the call fails, the item
    // is announced under the connection's unique name.
    if (reply) {
        g_variant_unref(reply);
    } else {
        Logger::shared().warning(std::string("Could not own the tray item's bus name: ") +
                                 (error ? error->message : "?"));
        g_clear_error(&error);
        serviceName_ = g_dbus_connection_get_unique_name(connection_);
    }
    // Started last so the appeared callback finds the bus name and the menu ready. GLib reports
    // the watcher's initial state through one of the two callbacks, so a missing watcher triggers
    // the warning right away.
    watchId_ = g_bus_watch_name_on_connection(connection_, watcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, watcherAppeared,
                                              watcherVanished, this, nullptr);
}

StatusNotifierItem::~StatusNotifierItem() {
    if (cancellable_) {
        // Cancelled first: a pending registration reply then takes the cancelled path and returns
        // before touching this object.
        g_cancellable_cancel(cancellable_);
        g_object_unref(cancellable_);
    }
    if (watchId_ != 0) g_bus_unwatch_name(watchId_);
    // The exporter unregisters its own object and drops its own connection reference, so it goes
    // before the connection is released.
    menu_.reset();
    if (connection_) {
        if (objectId_ != 0) {
            g_dbus_connection_unregister_object(connection_, objectId_);
            // Fire-and-forget: no callback and no cancellable, so nothing refers back to this
            // object once it is gone.
            g_dbus_connection_call(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "ReleaseName", g_variant_new("(s)", serviceName_.c_str()), nullptr,
                                   G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        }
        g_object_unref(connection_);
    }
}

void StatusNotifierItem::setMenuBuilder(MenuBuilder builder) {
    // Does nothing when the item was never exported.
    if (menu_) menu_->setMenuBuilder(std::move(builder));
}

// A static probe for a watcher, usable before any item exists. It waits at most 2000 ms, and any
// failure, from a missing bus to an error reply, counts as no watcher.
bool StatusNotifierItem::watcherPresent(GDBusConnection* connection) {
    GDBusConnection* bus = connection ? static_cast<GDBusConnection*>(g_object_ref(connection))
                                      : g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", watcherName), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

void StatusNotifierItem::watcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    static_cast<StatusNotifierItem*>(data)->registerWithWatcher();
}

void StatusNotifierItem::watcherVanished(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<StatusNotifierItem*>(data);
    self->registered_ = false;
    // Warns once per loss; a successful registration resets the flag, so a later loss warns again.
    if (!self->warnedNoWatcher_) {
        self->warnedNoWatcher_ = true;
        Logger::shared().warning(
            "No StatusNotifierWatcher on the session bus: the tray item is not shown. "
            "The global hot key and \"tavrin --toggle\" still summon Tavrin");
    }
}

void StatusNotifierItem::registerWithWatcher() {
    // Asynchronous and tied to cancellable_, so a slow watcher never blocks the main loop and the
    // destructor can stop the reply.
    g_dbus_connection_call(
        connection_, watcherName, "/StatusNotifierWatcher", watcherName, "RegisterStatusNotifierItem",
        g_variant_new("(s)", serviceName_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            // A cancelled call means the item may already be destroyed, so data is not read.
            if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                g_error_free(error);
                return;
            }
            auto* self = static_cast<StatusNotifierItem*>(data);
            if (reply) {
                g_variant_unref(reply);
                self->registered_ = true;
                self->warnedNoWatcher_ = false;
                Logger::shared().info("Tray item registered with the StatusNotifierWatcher");
            } else {
                Logger::shared().warning(std::string("The StatusNotifierWatcher refused the tray item: ") +
                                         (error ? error->message : "?"));
                g_clear_error(&error);
            }
        },
        this);
}

void StatusNotifierItem::handleMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                          const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                          gpointer data) {
    auto* self = static_cast<StatusNotifierItem*>(data);
    std::string name = method;
    if (name == "Activate" || name == "ContextMenu" || name == "SecondaryActivate") {
        gint32 x = 0;
        gint32 y = 0;
        g_variant_get(parameters, "(ii)", &x, &y);
        // The reply goes out before any slot runs, so slow handlers don't delay the host.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // Hosts that don't know the point send (0, 0).
        std::optional<Point> point;
        // Any nonzero coordinate counts as known: (0, 5) is kept, while (0, 0) becomes no point.
        if (x != 0 || y != 0) point = Point{x, y};
        self->lastClick_ = point;
        // SecondaryActivate records the point for lastClickPoint() but emits nothing.
        if (name == "Activate") {
            self->activated_.emit(point);
        } else if (name == "ContextMenu") {
            self->contextMenuRequested_.emit(point);
        }
        return;
    }
    // Scrolling is accepted and ignored.
    if (name == "Scroll") {
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                               "Unknown method");
}

GVariant* StatusNotifierItem::handleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                const gchar* property, GError** error, gpointer data) {
    auto* self = static_cast<StatusNotifierItem*>(data);
    std::string name = property;
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string("tavrin");
    if (name == "Title") return g_variant_new_string("Tavrin");
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    if (name == "IconThemePath") return g_variant_new_string("");
    // Empty when no symbolic icon is installed, so hosts use IconPixmap.
    if (name == "IconName") return g_variant_new_string(self->iconName_.c_str());
    if (name == "IconPixmap") return self->iconPixmapVariant();
    if (name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName") {
        return g_variant_new_string("");
    }
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return emptyPixmaps();
    // A tooltip with no icon and "Tavrin" as its title.
    if (name == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", emptyPixmaps(), "Tavrin", "");
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    // Points hosts at the DBusMenuExporter made in the constructor.
    if (name == "Menu") return g_variant_new_object_path(menuPath);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "Unknown property %s", property);
    return nullptr;
}

GVariant* StatusNotifierItem::iconPixmapVariant() const {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    // Two sizes, each redrawn on every read of the property: 22×22 takes 1936 bytes and 44×44
    // takes 7744.
    for (int size : {22, 44}) {
        std::string pixels = iconPixels(size);
        GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixels.data(), pixels.size(), 1);
        g_variant_builder_add(&builder, "(ii@ay)", size, size, bytes);
    }
    return g_variant_builder_end(&builder);
}

// Returns size×size pixels, row by row, four bytes each, alpha first.
std::string StatusNotifierItem::iconPixels(int size) {
    // A four-pointed sparkle, the program's mark.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    // For size 22: centre 11, tips 10.12 from the centre and control points 2.42 from it, so the
    // four curves pinch toward the middle between the tips.
    double c = size / 2.0;
    double outer = size * 0.46;
    double inner = size * 0.11;
    cairo_move_to(cr, c, c - outer);
    cairo_curve_to(cr, c + inner * 0.3, c - inner, c + inner, c - inner * 0.3, c + outer, c);
    cairo_curve_to(cr, c + inner, c + inner * 0.3, c + inner * 0.3, c + inner, c, c + outer);
    cairo_curve_to(cr, c - inner * 0.3, c + inner, c - inner, c + inner * 0.3, c - outer, c);
    cairo_curve_to(cr, c - inner, c - inner * 0.3, c - inner * 0.3, c - inner, c, c - outer);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.30, 0.55, 0.96);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Flushes drawing before the pixel memory is read directly.
    cairo_surface_flush(surface);

    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::string out;
    out.reserve(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        // Rows are stepped by stride, which may exceed size×4. Each pixel is read as a native
        // 32-bit word, so the shifts below pick out alpha, red, green and blue whatever the byte
        // order.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < size; ++x) {
            std::uint32_t pixel = row[x];
            unsigned int a = (pixel >> 24) & 0xff;
            unsigned int r = (pixel >> 16) & 0xff;
            unsigned int g = (pixel >> 8) & 0xff;
            unsigned int b = pixel & 0xff;
            // Cairo keeps premultiplied colour; the tray wants it straight.
            if (a != 0 && a != 255) {
                r = r * 255 / a;
                g = g * 255 / a;
                b = b * 255 / a;
            }
            // Written alpha, red, green, blue in that order, independent of the machine's byte
            // order.
            out.push_back(static_cast<char>(a));
            out.push_back(static_cast<char>(r));
            out.push_back(static_cast<char>(g));
            out.push_back(static_cast<char>(b));
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace tavrin
