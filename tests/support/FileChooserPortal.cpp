/*
 * Stands in for the portal's FileChooser on a connection of its own: it registers the portal
 * object and takes the portal's name. For each SaveFile it records the question and registers a
 * Request object on the path the portal derives from the caller and token. Then, depending on
 * calls_, it answers with that path, with an error or not at all. The test ends an open request
 * with choose, chooseUri, cancel or end, which send Response to the caller alone and unregister
 * it; a Close from the caller does the same. requestMade_ separates an open request from a path
 * that a late portal registered early.
 */
#include "support/FileChooserPortal.hpp"

#include "support/BusHarness.hpp"

#include <utility>

namespace tavrin::testing {

namespace {

constexpr const char* portalXml = R"XML(
<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="SaveFile">
      <arg name="parent_window" type="s" direction="in"/><arg name="title" type="s" direction="in"/>
      <arg name="options" type="a{sv}" direction="in"/><arg name="handle" type="o" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
    <signal name="Response"><arg type="u"/><arg type="a{sv}"/></signal>
  </interface>
</node>
)XML";

constexpr const char* portalPath = "/org/freedesktop/portal/desktop";

// Parsed once and kept for the whole process; interfaces[0] is FileChooser and interfaces[1] is
// Request, in the order the XML gives them.
GDBusNodeInfo* portalNode() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(portalXml, nullptr);
    return node;
}

}  // namespace

FileChooserPortal::FileChooserPortal(Calls calls) : calls_(calls) {
    connection_ = newSessionBusConnection();
    // One handler serves both objects, and it tells the calls apart by method name alone.
    static const GDBusInterfaceVTable vtable = {handleMethodCall, nullptr, nullptr, {nullptr}};
    objectId_ = g_dbus_connection_register_object(connection_, portalPath, portalNode()->interfaces[0], &vtable, this,
                                                  nullptr, nullptr);
    // Taken after the object is registered, so a caller that sees the name finds SaveFile at once.
    ownName(connection_, "org.freedesktop.portal.Desktop");
}

FileChooserPortal::~FileChooserPortal() {
    // A call still held is answered with an error before the connection closes, so its caller gets
    // a reply.
    if (heldCall_)
        g_dbus_method_invocation_return_dbus_error(heldCall_, "org.freedesktop.DBus.Error.NoReply", "Portal gone");
    endRequest();
    if (objectId_ != 0) g_dbus_connection_unregister_object(connection_, objectId_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
}

void FileChooserPortal::handleMethodCall(GDBusConnection* connection, const gchar* sender, const gchar*,
                                         const gchar*, const gchar* method, GVariant* parameters,
                                         GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FileChooserPortal*>(data);
    // Only the Request interface declares Close, so GDBus delivers it here only from a registered
    // request path.
    if (std::string(method) == "Close") {
        // A late portal registers the path before it makes the request; a Close in that gap is
        // counted and answered the way a real portal answers an unknown object.
        if (!self->requestMade_) {
            ++self->closedTooEarly_;
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownObject",
                                                       "Object does not exist");
            return;
        }
        ++self->closedByCaller_;
        self->endRequest();
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    // A refusing portal records nothing and registers nothing.
    if (self->calls_ == Calls::refused) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                   "No such interface \"org.freedesktop.portal.FileChooser\"");
        return;
    }
    Question question;
    const gchar* parent = nullptr;
    const gchar* title = nullptr;
    GVariant* options = nullptr;
    // &s borrows the strings from parameters; options is a new reference, released below.
    g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
    question.parentWindow = parent;
    question.title = title;
    const gchar* text = nullptr;
    if (g_variant_lookup(options, "current_name", "&s", &text)) question.currentName = text;
    // current_folder is a byte string (ay), which ^&ay reads as a nul-terminated string.
    if (g_variant_lookup(options, "current_folder", "^&ay", &text)) question.currentFolder = text;
    if (GVariant* filter = g_variant_lookup_value(options, "current_filter", G_VARIANT_TYPE("(sa(us))"))) {
        GVariantIter* patterns = nullptr;
        const gchar* name = nullptr;
        g_variant_get(filter, "(&sa(us))", &name, &patterns);
        question.filterName = name;
        guint32 kind = 0;
        const gchar* pattern = nullptr;
        while (g_variant_iter_loop(patterns, "(u&s)", &kind, &pattern)) question.patterns.emplace_back(pattern);
        g_variant_iter_free(patterns);
        g_variant_unref(filter);
    }
    // The request's path, as the portal makes it from the caller's name and its token.
    std::string caller = sender + 1;
    // With the leading ':' skipped and dots turned into underscores, sender :1.42 with token t1
    // gives /org/freedesktop/portal/desktop/request/1_42/t1.
    for (char& c : caller)
        if (c == '.') c = '_';
    // Without a handle_token, the token stays t.
    const gchar* token = "t";
    g_variant_lookup(options, "handle_token", "&s", &token);
    // A new SaveFile unregisters the previous request first, so at most one request path is
    // registered at a time.
    self->endRequest();
    self->requestPath_ = std::string(portalPath) + "/request/" + caller + "/" + token;
    self->caller_ = sender;
    self->questions_.push_back(question);
    g_variant_unref(options);
    // The request's path answers at once; a late portal makes the request itself only later.
    self->registerRequest();
    // The late mode holds the call until answerLate; requestMade_ stays false, so open() is false
    // and a Close counts as too early.
    if (self->calls_ == Calls::late) {
        self->heldCall_ = invocation;
        return;
    }
    self->requestMade_ = true;
    if (self->calls_ == Calls::unanswered) {
        // The unanswered mode keeps one held call at a time: an earlier one is answered with an
        // error before the new one replaces it.
        if (self->heldCall_)
            g_dbus_method_invocation_return_dbus_error(self->heldCall_, "org.freedesktop.DBus.Error.NoReply",
                                                       "Replaced");
        self->heldCall_ = invocation;
        return;
    }
    // Here the request is made before the call fails, so open() is true and the test can still
    // answer it.
    if (self->calls_ == Calls::failing) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.Failed",
                                                   "The file chooser could not be shown");
        return;
    }
    // The returned handle is the request path registered above.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", self->requestPath_.c_str()));
    // On the bus before anything the test does next with the open request (going away with it).
    g_dbus_connection_flush_sync(connection, nullptr, nullptr);
}

void FileChooserPortal::registerRequest() {
    static const GDBusInterfaceVTable vtable = {handleMethodCall, nullptr, nullptr, {nullptr}};
    requestId_ = g_dbus_connection_register_object(connection_, requestPath_.c_str(), portalNode()->interfaces[1],
                                                   &vtable, this, nullptr, nullptr);
}

void FileChooserPortal::answerLate() {
    // std::exchange clears heldCall_ as the call is answered, so the destructor does not answer it
    // a second time.
    if (!heldCall_) return;
    requestMade_ = true;
    g_dbus_method_invocation_return_value(std::exchange(heldCall_, nullptr), g_variant_new("(o)", requestPath_.c_str()));
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

void FileChooserPortal::choose(const std::filesystem::path& file) {
    GFile* chosen = g_file_new_for_path(file.c_str());
    char* uri = g_file_get_uri(chosen);
    g_object_unref(chosen);
    chooseUri(uri);
    g_free(uri);
}

void FileChooserPortal::chooseUri(const std::string& uri) {
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    const char* uris[] = {uri.c_str(), nullptr};
    // The results carry one URI under "uris", and the strv's length is given as 1.
    g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, 1));
    answer(0, g_variant_builder_end(&results));
}

void FileChooserPortal::cancel() { end(1); }

// The results are an empty a{sv}.
void FileChooserPortal::end(unsigned int code) { answer(code, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)); }

// The portal's answer goes to the caller alone, on the request's path.
void FileChooserPortal::answer(guint32 code, GVariant* results) {
    // Nothing is sent when no request is open: none made yet, already answered or closed, or late
    // and not yet made.
    if (!open()) return;
    // The destination sends the signal to caller_ alone, and @a{sv} takes the results value as it
    // is.
    g_dbus_connection_emit_signal(connection_, caller_.c_str(), requestPath_.c_str(), "org.freedesktop.portal.Request",
                                  "Response", g_variant_new("(u@a{sv})", code, results), nullptr);
    // Flushed before the request is unregistered, so Response is on the bus before the test goes
    // on.
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
    endRequest();
}

void FileChooserPortal::endRequest() {
    // Only the registration and the made flag are cleared; requestPath_ and caller_ keep their
    // values.
    if (requestId_ != 0) g_dbus_connection_unregister_object(connection_, requestId_);
    requestId_ = 0;
    requestMade_ = false;
}

}  // namespace tavrin::testing
