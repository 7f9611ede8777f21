#include "platform/files/PortalSaveDialog.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/wayland/gdkwayland.h>
#endif

#include <chrono>
#include <memory>
#include <utility>

#include "core/Logger.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* chooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* requestInterface = "org.freedesktop.portal.Request";

// The portal's answer codes: a file chosen, Cancel, and the dialog ended otherwise (Escape, its
// close button).
constexpr guint32 answeredChosen = 0;
constexpr guint32 answeredCancelled = 1;
constexpr guint32 answeredEnded = 2;

// The request's object path the portal makes from the caller's name and the token.
std::string requestPath(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(portalPath) + "/request/" + sender + "/" + token;
}

// Whether a failed call certainly reached no portal, so no dialog can come of it: no portal on
// the bus and none to start, one that could not be started (the bus does not hand a call to a
// program that never took the name), or one without a file chooser. Any other failure (no answer
// in time, above all, from a portal that starts slowly) may have reached one that opens its
// dialog yet.
bool reachedNoPortal(const GError* error) {
    if (!error || error->domain != G_DBUS_ERROR) return false;
    switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_UNKNOWN_METHOD:
        case G_DBUS_ERROR_UNKNOWN_INTERFACE:
        case G_DBUS_ERROR_UNKNOWN_OBJECT: return true;
        default: break;
    }
    gchar* name = g_dbus_error_get_remote_error(error);
    const bool notStarted = name && g_str_has_prefix(name, "org.freedesktop.DBus.Error.Spawn.");
    g_free(name);
    return notStarted;
}

// A failed call that may have reached a portal, in words for the user.
std::string failedCallReason(const GError* error) {
    std::string reason = "the desktop's save dialog could not be opened";
    if (!error) return reason;
    GError* copy = g_error_copy(error);
    g_dbus_error_strip_remote_error(copy);
    if (copy->message && *copy->message) reason += std::string(" (") + copy->message + ")";
    g_error_free(copy);
    return reason;
}

// How long a Close is sent again while the portal's request is not there yet, and how often.
constexpr std::chrono::milliseconds closingPatience{10000};
constexpr std::chrono::milliseconds closingRetryInterval{100};

// The one type offered, as the portal takes it: (name, [(0, glob), (1, content type)]).
GVariant* typeFilter(const SaveFileQuestion& question) {
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    if (!question.suffix.empty())
        g_variant_builder_add(&patterns, "(us)", 0u, ("*." + question.suffix).c_str());
    if (!question.contentType.empty()) g_variant_builder_add(&patterns, "(us)", 1u, question.contentType.c_str());
    return g_variant_new("(s@a(us))", question.typeName.c_str(), g_variant_builder_end(&patterns));
}

}  // namespace

struct PortalSaveDialog::Request {
    GDBusConnection* bus = nullptr;
    // Not held: a window that goes while its question is open (a presentation hidden) is free
    // to go for good.
    GWeakRef parent;
    GdkSurface* exportedSurface = nullptr;
    std::chrono::milliseconds callTimeout{0};
    // The call's own deadline. The call itself waits on: a portal that answers after it (one
    // started slowly, or stopped for a while) still makes its request and opens its dialog, and
    // its answer is the moment that request can be closed.
    ScheduledTask deadline;
    SaveFileQuestion question;
    Done done;
    std::string path;
    guint subscription = 0;
    // Whether the portal's name loses its owner: the dialog goes with it, and no answer comes.
    guint ownerWatch = 0;
    bool sent = false;
    // The portal took the question: its dialog is open.
    bool opened = false;
    bool closed = false;

    Request() { g_weak_ref_init(&parent, nullptr); }

    ~Request() {
        unsubscribe();
        unexport();
        g_weak_ref_clear(&parent);
        if (bus) g_object_unref(bus);
    }

    // The parent while it is still there, held for the caller's use; null once it has gone.
    GtkWindow* heldParent() { return static_cast<GtkWindow*>(g_weak_ref_get(&parent)); }

    void unsubscribe() {
        if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
        subscription = 0;
        if (ownerWatch) g_dbus_connection_signal_unsubscribe(bus, ownerWatch);
        ownerWatch = 0;
    }

    void watchOwner(const std::shared_ptr<Request>& self) {
        if (ownerWatch) return;
        ownerWatch = g_dbus_connection_signal_subscribe(
            bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
            portalName, G_DBUS_SIGNAL_FLAGS_NONE, &Request::ownerChanged, new std::weak_ptr<Request>(self),
            [](gpointer data) { delete static_cast<std::weak_ptr<Request>*>(data); });
    }

    void subscribe(const std::string& at, const std::shared_ptr<Request>& self) {
        unsubscribe();
        path = at;
        subscription = g_dbus_connection_signal_subscribe(
            bus, portalName, requestInterface, "Response", path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            &Request::responded, new std::weak_ptr<Request>(self),
            [](gpointer data) { delete static_cast<std::weak_ptr<Request>*>(data); });
    }

    // The parent as the portal names windows ("x11:XID", "wayland:HANDLE"), then the question.
    void start(const std::shared_ptr<Request>& self) {
        GtkWindow* window = heldParent();
        GdkSurface* surface =
            window && gtk_widget_get_mapped(GTK_WIDGET(window)) ? gtk_native_get_surface(GTK_NATIVE(window)) : nullptr;
        if (window) g_object_unref(window);
#ifdef GDK_WINDOWING_X11
        if (surface && GDK_IS_X11_SURFACE(surface)) {
            char handle[32];
            g_snprintf(handle, sizeof handle, "x11:%lx", static_cast<unsigned long>(gdk_x11_surface_get_xid(surface)));
            return send(self, handle);
        }
#endif
#ifdef GDK_WINDOWING_WAYLAND
        // Only where the compositor lets a window be named to another process.
        if (surface && GDK_IS_WAYLAND_TOPLEVEL(surface) &&
            gdk_wayland_display_query_registry(gdk_surface_get_display(surface), "zxdg_exporter_v1")) {
            auto* waiting = new std::weak_ptr<Request>(self);
            const bool asked = gdk_wayland_toplevel_export_handle(
                GDK_TOPLEVEL(surface),
                [](GdkToplevel* toplevel, const char* handle, gpointer data) {
                    auto request = static_cast<std::weak_ptr<Request>*>(data)->lock();
                    if (!request || request->sent) return;
                    request->exportedSurface = GDK_SURFACE(g_object_ref(toplevel));
                    request->send(request, std::string("wayland:") + handle);
                },
                waiting,
                [](gpointer data) {
                    // Without a handle (the window went first), the dialog is asked for alone.
                    std::unique_ptr<std::weak_ptr<Request>> waited(static_cast<std::weak_ptr<Request>*>(data));
                    if (auto request = waited->lock(); request && !request->sent) request->send(request, "");
                });
            if (asked) return;
        }
#endif
        send(self, "");
    }

    void send(const std::shared_ptr<Request>& self, const std::string& parentHandle) {
        sent = true;
        if (closed) return;
        char token[32];
        g_snprintf(token, sizeof token, "tavrin%u", g_random_int());
        // Listening before asking: the answer may come before the call's reply.
        subscribe(requestPath(bus, token), self);
        watchOwner(self);

        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token));
        g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
        g_variant_builder_add(&options, "{sv}", "current_name", g_variant_new_string(question.proposedName.c_str()));
        if (!question.folder.empty())
            g_variant_builder_add(&options, "{sv}", "current_folder",
                                  g_variant_new_bytestring(question.folder.c_str()));
        GVariant* filter = g_variant_ref_sink(typeFilter(question));
        g_variant_builder_add(&options, "{sv}", "filters", g_variant_new_array(nullptr, &filter, 1));
        g_variant_builder_add(&options, "{sv}", "current_filter", filter);
        g_variant_unref(filter);

        g_dbus_connection_call(bus, portalName, portalPath, chooserInterface, "SaveFile",
                               g_variant_new("(ssa{sv})", parentHandle.c_str(), question.title.c_str(), &options),
                               G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, G_MAXINT, nullptr, &Request::called,
                               new std::weak_ptr<Request>(self));
        deadline.schedule(callTimeout, [weak = std::weak_ptr<Request>(self)] {
            if (auto request = weak.lock()) request->timedOut();
        });
    }

    // No answer in time: the user hears so at once. The portal may have made the request already
    // (a portal stuck after it), which is closed now; or make it later, when it answers.
    void timedOut() {
        if (closed || opened) return;
        closeAt(bus, path);
        finish({Outcome::failed, {}, "the desktop's save dialog did not open in time"});
    }

    static void called(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::weak_ptr<Request>> waited(static_cast<std::weak_ptr<Request>*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        auto request = waited->lock();
        if (request) request->deadline.cancel();
        if (!reply) {
            const bool noPortal = reachedNoPortal(error);
            const std::string reason = noPortal ? (error ? error->message : "no answer") : failedCallReason(error);
            g_clear_error(&error);
            if (!request || request->closed) return;
            if (noPortal) return request->finish({Outcome::unavailable, {}, reason});
            // The portal may have the question and open its dialog yet: the request it makes
            // for it is closed, and no other dialog asks.
            closeAt(request->bus, request->path);
            request->finish({Outcome::failed, {}, reason});
            return;
        }
        const char* handle = nullptr;
        g_variant_get(reply, "(&o)", &handle);
        const std::string path = handle;
        g_variant_unref(reply);
        if (!request || request->closed) {
            // Closed while the portal was opening it, or answered after its time: the dialog the
            // portal opens for it would ask for nothing.
            Logger::shared().info("The desktop's save dialog opened after its question had ended; closing it");
            closeAt(G_DBUS_CONNECTION(source), path);
            return;
        }
        request->opened = true;
        // An older portal names its request its own way.
        if (path != request->path) request->subscribe(path, request);
    }

    // The portal that holds the open question left the bus (it ended or was replaced): its
    // dialog went with it and no answer will come. Before the call's reply, the call's own
    // failure tells instead.
    static void ownerChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                             GVariant* parameters, gpointer data) {
        auto request = static_cast<std::weak_ptr<Request>*>(data)->lock();
        if (!request || request->closed || !request->opened) return;
        const char* formerOwner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", nullptr, &formerOwner, nullptr);
        if (!formerOwner || !*formerOwner) return;
        request->finish({Outcome::failed, {}, "the desktop's save dialog went away without an answer"});
    }

    static void responded(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                          gpointer data) {
        auto request = static_cast<std::weak_ptr<Request>*>(data)->lock();
        if (!request || request->closed) return;
        guint32 code = 0;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &code, &results);
        // The dialog was shown and answered: whatever the answer, it is not asked again.
        Answer answer{Outcome::failed, {}, {}};
        if (code == answeredChosen) {
            const char** uris = nullptr;
            if (g_variant_lookup(results, "uris", "^a&s", &uris) && uris && uris[0]) {
                GFile* file = g_file_new_for_uri(uris[0]);
                if (char* local = g_file_get_path(file)) {
                    answer = {Outcome::chosen, local, {}};
                    g_free(local);
                } else {
                    answer.reason = "the chosen location is not a file on this computer";
                }
                g_object_unref(file);
            } else {
                answer.reason = "the save dialog gave no file";
            }
            g_free(uris);
        } else if (code == answeredCancelled || code == answeredEnded) {
            answer.outcome = Outcome::cancelled;
        } else {
            answer.reason = "the save dialog ended with an answer it does not explain";
        }
        g_variant_unref(results);
        request->finish(answer);
    }

    // Closes the request at `path`, and with it the portal's dialog.
    static void closeAt(GDBusConnection* bus, const std::string& path) {
        (new Closing{G_DBUS_CONNECTION(g_object_ref(bus)), path, std::chrono::steady_clock::now() + closingPatience})
            ->send();
    }

    // A Close on its way. The portal hands a question to its dialog's program, which makes the
    // request for it a moment after it got the question: a Close that comes before that finds no
    // request (in the portal, or in the dialog's program) and is sent again, until the request is
    // there or `closingPatience` has passed.
    struct Closing {
        GDBusConnection* bus;
        std::string path;
        std::chrono::steady_clock::time_point giveUpAt;

        ~Closing() { g_object_unref(bus); }

        // With a reply awaited, the call holds the connection until it is sent, even when the
        // request was the connection's last holder.
        void send() {
            g_dbus_connection_call(bus, portalName, path.c_str(), requestInterface, "Close", nullptr, nullptr,
                                   G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &Closing::answered, this);
        }

        static void answered(GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Closing> closing(static_cast<Closing*>(data));
            GError* error = nullptr;
            if (GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error)) {
                g_variant_unref(reply);
                Logger::shared().info("The desktop's save dialog of a question that had ended was closed");
                return;
            }
            const bool notThereYet = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
                                     g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT);
            if (notThereYet && std::chrono::steady_clock::now() < closing->giveUpAt) {
                g_error_free(error);
                MainQueue::after(closingRetryInterval, [again = closing.release()] { again->send(); });
                return;
            }
            // Answered since, gone with its portal, or never made: no dialog of it is left.
            Logger::shared().debug(std::string("The save dialog's request was not closed: ") + error->message);
            g_error_free(error);
        }
    };

    void close() {
        if (closed) return;
        closed = true;
        deadline.cancel();
        done = nullptr;
        unsubscribe();
        if (sent && !path.empty()) closeAt(bus, path);
    }

    void finish(const Answer& answer) {
        closed = true;
        deadline.cancel();
        unsubscribe();
        unexport();
        if (auto answered = std::exchange(done, nullptr)) answered(answer);
    }

    void unexport() {
#ifdef GDK_WINDOWING_WAYLAND
        if (!exportedSurface) return;
        // A window that has gone took its handle with it.
        if (GtkWindow* window = heldParent()) {
            if (gtk_widget_get_mapped(GTK_WIDGET(window)) &&
                gtk_native_get_surface(GTK_NATIVE(window)) == exportedSurface)
                gdk_wayland_toplevel_unexport_handle(GDK_TOPLEVEL(exportedSurface));
            g_object_unref(window);
        }
        g_object_unref(exportedSurface);
        exportedSurface = nullptr;
#endif
    }
};

PortalSaveDialog::PortalSaveDialog(std::chrono::milliseconds callTimeout) : callTimeout_(callTimeout) {}

PortalSaveDialog::~PortalSaveDialog() { dismiss(); }

void PortalSaveDialog::dismiss() {
    if (auto request = std::move(current_)) request->close();
}

void PortalSaveDialog::ask(GtkWindow* parent, const SaveFileQuestion& question, Done done) {
    dismiss();
    auto request = std::make_shared<Request>();
    g_weak_ref_set(&request->parent, parent);
    request->callTimeout = callTimeout_;
    request->question = question;
    request->done = std::move(done);
    current_ = request;

    request->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (request->bus) return request->start(request);
    MainQueue::async([weak = std::weak_ptr<Request>(request)] {
        if (auto waiting = weak.lock(); waiting && !waiting->closed)
            waiting->finish({Outcome::unavailable, {}, "no session bus"});
    });
}

}  // namespace tavrin
