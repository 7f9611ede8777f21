/*
 * Serves a tray menu over the com.canonical.dbusmenu D-Bus interface, fed by a builder callback.
 * refresh() asks the builder for a fresh item tree, compares a text signature of it with the
 * previous one, and on a change raises the revision and emits LayoutUpdated. index() then gives
 * each entry a stable integer id and fills byId_ (id to item pointer) and childrenOf_ (id to child
 * ids). The method handler answers layout and property queries from those maps through layoutOf
 * and propertiesOf, and turns "clicked" events into queued actions. byId_ points into items_, so
 * both maps are rebuilt on every refresh, right after items_ is replaced.
 */
#include "platform/tray/DBusMenuExporter.hpp"

#include <algorithm>

#include "core/Logger.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

// Introspection data handed to g_dbus_connection_register_object; it decides which methods,
// signals and properties GDBus will route to the handlers below.
constexpr const char* interfaceXml = R"XML(
<node>
  <interface name="com.canonical.dbusmenu">
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
  </interface>
</node>
)XML";

GDBusInterfaceInfo* interfaceInfo() {
    // Parsed once into a function-local static and kept for the life of the process; a parse
    // failure would leave node null, so this XML must stay well-formed.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interfaceXml, nullptr);
    return node->interfaces[0];
}

// "&s" borrows each string from the variant, so each one is copied into a std::string before the
// caller unreferences the variant.
std::vector<std::string> stringsOf(GVariant* array) {
    std::vector<std::string> result;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    const gchar* text = nullptr;
    while (g_variant_iter_next(&iter, "&s", &text)) result.emplace_back(text);
    return result;
}

// Reads an "ai" variant into plain ints in order, duplicates kept.
std::vector<int> intsOf(GVariant* array) {
    std::vector<int> result;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    gint32 value = 0;
    while (g_variant_iter_next(&iter, "i", &value)) result.push_back(value);
    return result;
}

// An empty list of names means every property is wanted; otherwise only an exact name match
// counts.
bool wanted(const std::vector<std::string>& names, const char* name) {
    return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

// What a host shows of the entry itself, leaving out its submenu's entries.
std::string describeEntry(const TrayMenuItem& item) {
    // A separator shows "-" whatever its label, so relabelling a separator changes neither its
    // signature nor its id. Example: an enabled "Quit" with shortcut {"Control","q"} and no
    // children gives "Quit|1+Control+q".
    std::string out = item.isSeparator ? "-" : item.label;
    out += item.enabled ? "|1" : "|0";
    for (const auto& part : item.shortcut) out += "+" + part;
    if (!item.children.empty()) out += ">";
    return out;
}

// Appends each entry followed by its children in brackets, so the string covers the whole tree.
// Example: "Open" with one child "A", both enabled, gives "Open|1>[A|1[]]".
void describe(const std::vector<TrayMenuItem>& items, std::string& out) {
    for (const auto& item : items) {
        out += describeEntry(item);
        out += "[";
        describe(item.children, out);
        out += "]";
    }
}

}  // namespace

// Takes its own reference to the connection. With a null connection nothing is registered and no
// signal is sent, but the menu is still built and indexed.
DBusMenuExporter::DBusMenuExporter(GDBusConnection* connection, std::string objectPath)
    : connection_(connection ? G_DBUS_CONNECTION(g_object_ref(connection)) : nullptr),
      objectPath_(std::move(objectPath)) {
    if (!connection_) return;
    // No set-property handler: every property in the XML is read-only.
    static const GDBusInterfaceVTable vtable = {handleMethodCall, handleGetProperty, nullptr, {nullptr}};
    GError* error = nullptr;
    // this is passed as user data, so the handlers reach this exporter; the destructor unregisters
    // before the object goes away.
    registrationId_ = g_dbus_connection_register_object(connection_, objectPath_.c_str(), interfaceInfo(), &vtable,
                                                        this, nullptr, &error);
    // On failure the exporter keeps working locally, but isExported() stays false and refresh()
    // emits no LayoutUpdated.
    if (registrationId_ == 0) {
        Logger::shared().warning(std::string("Could not export the tray menu: ") + (error ? error->message : "?"));
        g_clear_error(&error);
    }
}

DBusMenuExporter::~DBusMenuExporter() {
    // Unregisters before dropping the connection reference, since the registration is keyed by
    // that connection.
    if (connection_ && registrationId_ != 0) g_dbus_connection_unregister_object(connection_, registrationId_);
    if (connection_) g_object_unref(connection_);
}

void DBusMenuExporter::setMenuBuilder(MenuBuilder builder) {
    // Refreshes at once so ids and maps exist before the first host query.
    builder_ = std::move(builder);
    refresh();
}

bool DBusMenuExporter::refresh() {
    // Without a builder the menu is empty; its signature "" equals the initial signature_, so the
    // first refresh reports no change and the revision stays 1.
    std::vector<TrayMenuItem> items = builder_ ? builder_() : std::vector<TrayMenuItem>{};
    std::string signature;
    // The signature is computed before items_ is replaced, so it is compared against the tree last
    // shown.
    describe(items, signature);
    items_ = std::move(items);
    byId_.clear();
    childrenOf_.clear();
    // Root id 0 maps to a null item and an empty child list, so GetLayout on 0 always finds it and
    // GetGroupProperties with no ids lists it.
    byId_[0] = nullptr;
    childrenOf_[0] = {};
    // Runs even when nothing changed: byId_ must point into the new items_, because the previous
    // vector was just destroyed.
    index(items_);
    bool changed = signature != signature_;
    signature_ = std::move(signature);
    if (changed) {
        ++revision_;
        if (connection_ && registrationId_ != 0) {
            // Parent 0 tells the host the whole tree may have changed; the signal goes out only
            // when the object is registered.
            g_dbus_connection_emit_signal(connection_, nullptr, objectPath_.c_str(), "com.canonical.dbusmenu",
                                          "LayoutUpdated", g_variant_new("(ui)", revision_, 0), nullptr);
        }
    }
    return changed;
}

void DBusMenuExporter::index(const std::vector<TrayMenuItem>& items) {
    // An entry is known by its parent, what it shows and, among alike siblings, which of them it
    // is: it keeps its id while others come and go, and one that shows something else (another
    // label, a shortcut gone) is a new entry with an id of its own, so a host never keeps a
    // property the entry no longer has.
    std::function<void(const std::vector<TrayMenuItem>&, int, const std::string&)> walk =
        [&](const std::vector<TrayMenuItem>& list, int parent, const std::string& parentKey) {
            // Counts, per shown text, how many siblings before this one looked the same, so two
            // identical "Refresh|1" entries get keys ending "#0" and "#1".
            std::map<std::string, int> seen;
            for (const auto& item : list) {
                const std::string shown = describeEntry(item);
                // The key chains every ancestor's key. Example: a first top-level "Quit|1" has key
                // "\nQuit|1#0", and its first child "A|1" has key "\nQuit|1#0\nA|1#0".
                const std::string key = parentKey + "\n" + shown + "#" + std::to_string(seen[shown]++);
                // A key seen before keeps its old id. idOfEntry_ is never cleared, so an entry
                // that leaves and comes back gets its former id, and new ids only grow from
                // nextId_.
                auto [entry, added] = idOfEntry_.try_emplace(key, nextId_);
                if (added) ++nextId_;
                const int id = entry->second;
                byId_[id] = &item;
                childrenOf_[parent].push_back(id);
                // Gives every entry, leaves included, a child list, so GetLayout on any known id
                // succeeds.
                childrenOf_[id] = {};
                walk(item.children, id, key);
            }
        };
    walk(items, 0, "");
}

// Returns a floating a{sv}. An unknown id gives an empty dictionary; the root carries only
// children-display.
GVariant* DBusMenuExporter::propertiesOf(int id, const std::vector<std::string>& names) const {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    auto found = byId_.find(id);
    const TrayMenuItem* item = found == byId_.end() ? nullptr : found->second;
    if (id == 0) {
        if (wanted(names, "children-display")) {
            g_variant_builder_add(&builder, "{sv}", "children-display", g_variant_new_string("submenu"));
        }
    } else if (item) {
        if (item->isSeparator) {
            if (wanted(names, "type"))
                g_variant_builder_add(&builder, "{sv}", "type", g_variant_new_string("separator"));
        } else {
            if (wanted(names, "label")) {
                g_variant_builder_add(&builder, "{sv}", "label", g_variant_new_string(item->label.c_str()));
            }
            // "enabled" is sent only when false; an enabled item carries no such property.
            if (!item->enabled && wanted(names, "enabled")) {
                g_variant_builder_add(&builder, "{sv}", "enabled", g_variant_new_boolean(FALSE));
            }
            if (!item->children.empty() && wanted(names, "children-display")) {
                g_variant_builder_add(&builder, "{sv}", "children-display", g_variant_new_string("submenu"));
            }
            // Sent as one key combination holding every key in order: {"Control","q"} becomes
            // [["Control","q"]].
            if (!item->shortcut.empty() && wanted(names, "shortcut")) {
                GVariantBuilder keys;
                g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
                for (const auto& key : item->shortcut) g_variant_builder_add(&keys, "s", key.c_str());
                GVariantBuilder combos;
                g_variant_builder_init(&combos, G_VARIANT_TYPE("aas"));
                g_variant_builder_add_value(&combos, g_variant_builder_end(&keys));
                g_variant_builder_add(&builder, "{sv}", "shortcut", g_variant_builder_end(&combos));
            }
        }
    }
    return g_variant_builder_end(&builder);
}

// depth -1 means the whole subtree, 0 means no children, and a positive depth counts down per
// level. Example: depth 1 from the root lists the top entries, each with an empty child list.
GVariant* DBusMenuExporter::layoutOf(int id, int depth, const std::vector<std::string>& names) const {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (depth != 0) {
        if (auto found = childrenOf_.find(id); found != childrenOf_.end()) {
            for (int child : found->second) {
                // Each child layout is wrapped as a variant, as the "av" part of the layout type
                // requires.
                g_variant_builder_add(&children, "v", layoutOf(child, depth < 0 ? -1 : depth - 1, names));
            }
        }
    }
    // "@a{sv}" consumes the floating properties dictionary, and &children ends the children
    // builder inside the same tuple.
    return g_variant_new("(i@a{sv}av)", id, propertiesOf(id, names), &children);
}

void DBusMenuExporter::activate(int id) {
    auto found = byId_.find(id);
    // Unknown ids and the root, whose pointer is null, do nothing.
    if (found == byId_.end() || !found->second) return;
    const TrayMenuItem& item = *found->second;
    // Disabled entries, separators and entries without an action do nothing.
    if (!item.enabled || item.isSeparator || !item.action) return;
    // The action runs later on the main queue, not inside this D-Bus handler.
    MainQueue::async(item.action);
}

void DBusMenuExporter::handleMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<DBusMenuExporter*>(data);
    std::string name = method;
    if (name == "GetLayout") {
        gint32 parent = 0;
        gint32 depth = -1;
        GVariant* namesVariant = nullptr;
        g_variant_get(parameters, "(ii@as)", &parent, &depth, &namesVariant);
        auto names = stringsOf(namesVariant);
        g_variant_unref(namesVariant);
        // Only a request for the root rebuilds the menu; the revision in the reply is read after
        // that rebuild.
        if (parent == 0) self->refresh();
        // A parent missing from childrenOf_, including one dropped by the rebuild just above, gets
        // InvalidArgs.
        if (!self->childrenOf_.count(parent)) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                                       "No such menu item");
            return;
        }
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(u@(ia{sv}av))", self->revision_, self->layoutOf(parent, depth, names)));
    } else if (name == "GetGroupProperties") {
        GVariant* idsVariant = nullptr;
        GVariant* namesVariant = nullptr;
        g_variant_get(parameters, "(@ai@as)", &idsVariant, &namesVariant);
        auto ids = intsOf(idsVariant);
        auto names = stringsOf(namesVariant);
        g_variant_unref(idsVariant);
        g_variant_unref(namesVariant);
        // An empty id list asks for every known id, the root included.
        if (ids.empty()) {
            for (const auto& [id, item] : self->byId_) ids.push_back(id);
        }
        GVariantBuilder result;
        g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
        for (int id : ids) {
            // Unknown ids are left out of the reply without an error.
            if (!self->byId_.count(id)) continue;
            g_variant_builder_add(&result, "(i@a{sv})", id, self->propertiesOf(id, names));
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &result));
    } else if (name == "GetProperty") {
        gint32 id = 0;
        const gchar* property = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &property);
        // Builds a dictionary holding only the asked property, then looks it up; a property this
        // entry doesn't carry, such as "enabled" on an enabled item, yields InvalidArgs.
        GVariant* properties = self->propertiesOf(id, {property});
        // Sinks the floating dictionary so the unref frees it; the looked-up value is a separate
        // reference, released after the reply.
        g_variant_ref_sink(properties);
        GVariant* value = g_variant_lookup_value(properties, property, nullptr);
        g_variant_unref(properties);
        if (!value) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                                       "No such property");
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        g_variant_unref(value);
    } else if (name == "Event") {
        gint32 id = 0;
        const gchar* eventId = nullptr;
        GVariant* eventData = nullptr;
        guint32 timestamp = 0;
        // "v" yields a new reference to the event data, which is unused and released at once.
        g_variant_get(parameters, "(i&svu)", &id, &eventId, &eventData, &timestamp);
        if (eventData) g_variant_unref(eventData);
        // Only "clicked" acts; other events are acknowledged. The id is not checked here because
        // activate ignores unknown ids.
        if (std::string(eventId) == "clicked") self->activate(id);
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "EventGroup") {
        GVariant* events = nullptr;
        g_variant_get(parameters, "(@a(isvu))", &events);
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        GVariantIter iter;
        g_variant_iter_init(&iter, events);
        gint32 id = 0;
        const gchar* eventId = nullptr;
        GVariant* eventData = nullptr;
        guint32 timestamp = 0;
        // Unknown ids are collected into idErrors while the other events in the group are still
        // handled.
        while (g_variant_iter_next(&iter, "(i&svu)", &id, &eventId, &eventData, &timestamp)) {
            if (eventData) g_variant_unref(eventData);
            if (!self->byId_.count(id)) {
                g_variant_builder_add(&errors, "i", id);
                continue;
            }
            if (std::string(eventId) == "clicked") self->activate(id);
        }
        g_variant_unref(events);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    } else if (name == "AboutToShow") {
        gint32 id = 0;
        g_variant_get(parameters, "(i)", &id);
        // Only the root rebuilds; true tells the host the layout changed and should be fetched
        // again.
        bool changed = id == 0 ? self->refresh() : false;
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", changed));
    } else if (name == "AboutToShowGroup") {
        GVariant* idsVariant = nullptr;
        g_variant_get(parameters, "(@ai)", &idsVariant);
        auto ids = intsOf(idsVariant);
        g_variant_unref(idsVariant);
        GVariantBuilder updates;
        g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        for (int id : ids) {
            if (!self->byId_.count(id)) {
                g_variant_builder_add(&errors, "i", id);
            } else if (id == 0 && self->refresh()) {
                g_variant_builder_add(&updates, "i", 0);
            }
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", &updates, &errors));
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                   "Unknown method");
    }
}

GVariant* DBusMenuExporter::handleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                              const gchar* property, GError** error, gpointer) {
    std::string name = property;
    // Fixed answers: protocol version 3, left-to-right text, normal status and no extra icon theme
    // paths.
    if (name == "Version") return g_variant_new_uint32(3);
    if (name == "TextDirection") return g_variant_new_string("ltr");
    if (name == "Status") return g_variant_new_string("normal");
    if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "Unknown property %s", property);
    return nullptr;
}

}  // namespace tavrin
