/*
 * Runs a libsoup server on a free loopback port. Its one handler counts each request and answers
 * with the status and body the object holds when that request arrives, so a test may change them
 * between requests. loopbackOrHttps widens the checker's HTTPS-only policy to plain-HTTP addresses
 * on 127.0.0.1.
 */
#include "support/FeedServer.hpp"

#include <libsoup/soup.h>

namespace tavrin::testing {

FeedServer::FeedServer() {
    server_ = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(
        server_, nullptr,
        [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
            auto* self = static_cast<FeedServer*>(data);
            ++self->requests;
            soup_server_message_set_status(message, self->status, nullptr);
            // SOUP_MEMORY_COPY copies the body, so a later change to body does not alter an answer
            // already set.
            soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, self->body.data(),
                                             self->body.size());
        },
        this, nullptr);
    GError* error = nullptr;
    // Port 0 lets the system pick a free port; base is then read back from the server's first URI.
    soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error);
    g_clear_error(&error);
    GSList* uris = soup_server_get_uris(server_);
    gchar* text = g_uri_to_string(static_cast<GUri*>(uris->data));
    base = text;
    g_free(text);
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

FeedServer::~FeedServer() { g_object_unref(server_); }

UpdateFeedChecker::AddressPolicy FeedServer::loopbackOrHttps() {
    return [](const std::string& address) {
        return address.rfind("http://127.0.0.1:", 0) == 0 || UpdateFeedChecker::httpsOnly()(address);
    };
}

}  // namespace tavrin::testing
