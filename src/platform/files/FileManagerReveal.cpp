/*
 * Asks the desktop's file manager, through the ShowItems call on the session bus, to show a file
 * selected. When that cannot happen, it opens the file's folder in the default application
 * instead. A heap Request carries the path and the caller's callback through each asynchronous
 * step. Ownership passes through raw pointers in the GLib callbacks and is taken back into a
 * unique_ptr in each one, so that whichever path ends calls finish once.
 */
#include "platform/files/FileManagerReveal.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>

#include "core/Logger.hpp"
#include "platform/files/DefaultApplication.hpp"

namespace tavrin {
namespace {

struct Request {
    std::filesystem::path file;
    std::function<void(const FileManagerReveal::Result&)> done;

    // The first field is true only after ShowItems answered. The folder fallback reports false
    // even when it succeeds, then with an empty failure.
    void finish(bool shownSelected, std::string failure = {}) {
        if (done) done(FileManagerReveal::Result{shownSelected, std::move(failure)});
    }
};

// Empty when GLib cannot turn the path into a file URI, for example a relative path; callers treat
// empty as failure.
std::string uriOf(const std::filesystem::path& path) {
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (!uri) {
        g_clear_error(&error);
        return {};
    }
    std::string text = uri;
    g_free(uri);
    return text;
}

void openFolder(std::unique_ptr<Request> request) {
    const std::string folder = uriOf(request->file.parent_path());
    if (folder.empty()) {
        request->finish(false, "its folder has no address");
        return;
    }
    const std::string reason = DefaultApplication::open(folder);
    if (!reason.empty()) {
        Logger::shared().error("Failed to open the folder in the file manager: " + reason);
        request->finish(false, reason);
        return;
    }
    request->finish(false);
}

}  // namespace

// Drops both success and the shownSelected flag, and passes only a non-empty failure text to
// failed.
FileRevealer FileManagerReveal::reportingFailures(std::function<void(const std::string&)> failed) {
    return [failed = std::move(failed)](const std::filesystem::path& file) {
        showItem(file, [failed](const Result& result) {
            if (!result.failure.empty() && failed) failed(result.failure);
        });
    };
}

void FileManagerReveal::showItem(const std::filesystem::path& file, std::function<void(const Result&)> done) {
    auto request = std::make_unique<Request>(Request{file, std::move(done)});
    const std::string uri = uriOf(file);
    if (uri.empty()) {
        openFolder(std::move(request));
        return;
    }
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri.c_str());
    // ShowItems takes the list of URIs and a startup id, left empty here.
    GVariant* parameters = g_variant_new("(ass)", &uris, "");
    g_bus_get(
        G_BUS_TYPE_SESSION, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* pending = static_cast<std::pair<Request*, GVariant*>*>(data);
            // Ownership of the request goes back into a unique_ptr at once, so every return below
            // either frees it or hands it on.
            std::unique_ptr<Request> owned(pending->first);
            GVariant* args = pending->second;
            delete pending;
            GError* error = nullptr;
            GDBusConnection* bus = g_bus_get_finish(result, &error);
            if (!bus) {
                g_clear_error(&error);
                // The parameters were ref-sunk when the bus lookup was scheduled, so this path
                // releases them, since no call will use them.
                g_variant_unref(args);
                openFolder(std::move(owned));
                return;
            }
            // The bus may start the desktop's file manager for the call; without one the folder opens.
            g_dbus_connection_call(
                bus, busName, objectPath, interfaceName, "ShowItems", args, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                nullptr,
                [](GObject* source, GAsyncResult* callResult, gpointer callData) {
                    // Takes back the request released into the call; either branch below finishes
                    // it.
                    std::unique_ptr<Request> call(static_cast<Request*>(callData));
                    GError* callError = nullptr;
                    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), callResult, &callError);
                    if (reply) {
                        g_variant_unref(reply);
                        call->finish(true);
                        return;
                    }
                    g_clear_error(&callError);
                    // Any call error, such as no file manager answering the name, falls back to
                    // opening the folder.
                    openFolder(std::move(call));
                },
                owned.release());
            g_object_unref(bus);
        },
        new std::pair<Request*, GVariant*>(request.release(), g_variant_ref_sink(parameters)));
}

}  // namespace tavrin
