/*
 * Downloads images over HTTP with libsoup under a policy that judges each URL and each connected
 * peer address; it follows redirects by hand and cuts the body off at a size limit. fetch() makes
 * a shared Fetch record, keeps it in pending_, and start() sends its GET. The send callback
 * restarts the same record on a redirect, rejects answers outside 2xx and too large a
 * Content-Length, then has Reader read 64 KiB chunks until end of stream. Every outcome goes
 * through finish(), which acts once per fetch and delivers the result from a GLib idle callback.
 * cancelAll() and finish() clear a record's owner, and each callback that finds it null drops its
 * results.
 */
#include "platform/net/SoupImageFetcher.hpp"

#include <cstring>
#include <utility>

#include <gio/gio.h>
#include <libsoup/soup.h>

namespace tavrin {

namespace {

constexpr gsize chunkSize = 64 * 1024;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool isPublicIPv4(const guint8* b) {
    if (b[0] == 0 || b[0] == 10 || b[0] == 127) return false;  // this network, private, loopback
    if (b[0] == 100 && (b[1] & 0xC0) == 64) return false;      // shared address space
    if (b[0] == 169 && b[1] == 254) return false;              // link-local
    if (b[0] == 172 && (b[1] & 0xF0) == 16) return false;      // private
    if (b[0] == 192 && b[1] == 168) return false;              // private
    if (b[0] == 192 && b[1] == 0 && b[2] == 0) return false;   // protocol assignments
    if (b[0] == 198 && (b[1] & 0xFE) == 18) return false;      // benchmarking
    if (b[0] >= 224) return false;                             // multicast, reserved, broadcast
    return true;
}

}  // namespace

// Shared between pending_ and every callback in flight, each holding its own shared_ptr, so the
// record lives until the last one returns. It owns one reference to each of its message, stream
// and cancellable.
struct SoupImageFetcher::Fetch {
    std::string url;
    std::size_t maxBytes = 0;
    Done done;
    int redirects = 0;
    SoupMessage* message = nullptr;
    GCancellable* cancellable = nullptr;
    GInputStream* stream = nullptr;
    std::string body;
    std::string mimeType;
    // Set by the peer check before it cancels, so the failure names the refused address rather
    // than the cancellation.
    std::string refusal;
    // Null once the fetch is finished or cancelled; callbacks read it to decide whether to go on.
    SoupImageFetcher* owner = nullptr;

    ~Fetch() {
        if (message) g_object_unref(message);
        if (stream) g_object_unref(stream);
        if (cancellable) g_object_unref(cancellable);
    }
};

bool SoupImageFetcher::isPublicAddress(GInetAddress* address) {
    if (!address) return false;
    // GLib's flags catch unspecified, loopback, link-local, site-local and multicast addresses
    // before the byte checks.
    if (g_inet_address_get_is_any(address) || g_inet_address_get_is_loopback(address) ||
        g_inet_address_get_is_link_local(address) || g_inet_address_get_is_site_local(address) ||
        g_inet_address_get_is_multicast(address)) {
        return false;
    }
    const guint8* bytes = g_inet_address_to_bytes(address);
    if (g_inet_address_get_family(address) == G_SOCKET_FAMILY_IPV4) return isPublicIPv4(bytes);
    // IPv6: unique-local fc00::/7, IPv4-mapped ::ffff:a.b.c.d, and the IPv4-compatible/reserved ::/96.
    if ((bytes[0] & 0xFE) == 0xFC) return false;
    static const guint8 mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(bytes, mapped, 12) == 0) return isPublicIPv4(bytes + 12);
    static const guint8 zeros[12] = {};
    // Reached only when the mapped prefix did not match; refuses the remaining ::/96 addresses.
    if (std::memcmp(bytes, zeros, 12) == 0) return false;
    return true;
}

SoupImageFetcher::Policy SoupImageFetcher::publicHttpsOnly() {
    return {[](const std::string& url) { return startsWith(url, "https://"); },
            [](const std::string&, GInetAddress* peer) { return isPublicAddress(peer); }};
}

SoupImageFetcher::Policy SoupImageFetcher::publicHttpsOr(const std::string& origin) {
    auto base = publicHttpsOnly();
    auto trusted = [origin](const std::string& url) {
        return url.size() > origin.size() && startsWith(url, origin) && url[origin.size()] == '/';
    };
    // URLs under the origin skip both the URL and the peer checks; all others must be HTTPS and
    // reach a public address.
    return {[base, trusted](const std::string& url) { return trusted(url) || base.allowsURL(url); },
            [base, trusted](const std::string& url, GInetAddress* peer) {
                return trusted(url) || base.allowsPeer(url, peer);
            }};
}

SoupImageFetcher::SoupImageFetcher(Policy policy) : policy_(std::move(policy)) {
    // Timeouts are in seconds; at most two connections per host.
    session_ = soup_session_new_with_options("timeout", 30, "idle-timeout", 30, "max-conns-per-host", 2, nullptr);
    soup_session_set_user_agent(session_, "Tavrin");
}

SoupImageFetcher::~SoupImageFetcher() {
    // Cancelling first clears every owner, so callbacks that the abort triggers do nothing.
    cancelAll();
    soup_session_abort(session_);
    g_object_unref(session_);
}

void SoupImageFetcher::cancelAll() {
    // Moved out first: a cancelled read may answer at once and look at the set.
    auto cancelled = std::move(pending_);
    // A moved-from set is only in a valid state, so it is emptied explicitly.
    pending_.clear();
    for (const auto& fetch : cancelled) {
        // Cleared before the cancel, so the callback the cancel triggers neither finishes the
        // fetch nor calls done.
        fetch->owner = nullptr;
        if (fetch->cancellable) g_cancellable_cancel(fetch->cancellable);
    }
}

void SoupImageFetcher::fetch(const std::string& url, std::size_t maxBytes, Done done) {
    auto fetch = std::make_shared<Fetch>();
    fetch->url = url;
    fetch->maxBytes = maxBytes;
    fetch->done = std::move(done);
    fetch->owner = this;
    pending_.insert(fetch);
    start(fetch);
}

void SoupImageFetcher::finish(const std::shared_ptr<Fetch>& fetch, ImageFetchResult result) {
    // A fetch finishes once; a later call, such as a failure after a refusal, returns here.
    if (!fetch->owner) return;
    fetch->owner = nullptr;
    auto done = std::move(fetch->done);
    auto keep = fetch;
    pending_.erase(fetch);
    // Answers from the main loop, never from inside fetch().
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* call = static_cast<std::function<void()>*>(data);
            (*call)();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>([done, result] {
            if (done) done(result);
        }),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void SoupImageFetcher::start(std::shared_ptr<Fetch> job) {
    if (!policy_.allowsURL(job->url)) {
        // start() runs once per hop, so each redirect target is checked against the policy too.
        finish(job, {std::nullopt, {}, "the address is not allowed (HTTPS only)"});
        return;
    }
    // On a redirect the previous hop's message and cancellable are dropped and fresh ones made;
    // the old message takes its signal handler with it.
    if (job->message) g_object_unref(std::exchange(job->message, nullptr));
    if (job->cancellable) g_object_unref(job->cancellable);
    job->cancellable = g_cancellable_new();
    // soup_message_new gives null for a URL it cannot parse.
    job->message = soup_message_new("GET", job->url.c_str());
    if (!job->message) {
        finish(job, {std::nullopt, {}, "Invalid image URL"});
        return;
    }
    // Redirects are followed here instead, so each hop's URL and peer pass the policy before a
    // request is sent.
    soup_message_add_flags(job->message, SOUP_MESSAGE_NO_REDIRECT);
    soup_message_headers_replace(soup_message_get_request_headers(job->message), "Accept", "image/*");

    // Every connection's peer is checked before anything is sent over it.
    struct Check {
        // Weak, so the handler does not keep the fetch alive; the closure's destroy notify deletes
        // this Check.
        std::weak_ptr<Fetch> fetch;
        Policy policy;
    };
    g_signal_connect_data(
        job->message, "network-event",
        G_CALLBACK(+[](SoupMessage*, GSocketClientEvent event, GIOStream* connection, gpointer data) {
            auto* check = static_cast<Check*>(data);
            auto current = check->fetch.lock();
            // Only the CONNECTED step is judged: the socket's remote address is known, and no
            // request has gone out yet.
            if (!current || event != G_SOCKET_CLIENT_CONNECTED || !G_IS_SOCKET_CONNECTION(connection)) return;
            GSocketAddress* remote = g_socket_connection_get_remote_address(G_SOCKET_CONNECTION(connection), nullptr);
            GInetAddress* peer = remote && G_IS_INET_SOCKET_ADDRESS(remote)
                                     ? g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(remote))
                                     : nullptr;
            if (!check->policy.allowsPeer(current->url, peer)) {
                gchar* text = peer ? g_inet_address_to_string(peer) : g_strdup("an unknown address");
                current->refusal = std::string("the server is on a local or private network (") + text + ")";
                g_free(text);
                // The cancel makes the send fail, and the send callback then reports the refusal.
                g_cancellable_cancel(current->cancellable);
            }
            if (remote) g_object_unref(remote);
        }),
        new Check{job, policy_}, [](gpointer data, GClosure*) { delete static_cast<Check*>(data); },
        static_cast<GConnectFlags>(0));

    // A heap copy of the shared pointer keeps the fetch alive until the callback adopts it into a
    // unique_ptr and frees it.
    auto* hold = new std::shared_ptr<Fetch>(job);
    soup_session_send_async(
        session_, job->message, G_PRIORITY_DEFAULT, job->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<Fetch>> held(static_cast<std::shared_ptr<Fetch>*>(data));
            auto& fetch = *held;
            GError* error = nullptr;
            GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
            SoupImageFetcher* self = fetch->owner;
            // The fetcher already finished or cancelled this fetch; the stream and error are
            // released and nothing is reported.
            if (!self) {
                if (stream) g_object_unref(stream);
                g_clear_error(&error);
                return;
            }
            if (!stream) {
                std::string reason = !fetch->refusal.empty() ? fetch->refusal : (error ? error->message : "no answer");
                g_clear_error(&error);
                self->finish(fetch, {std::nullopt, {}, reason});
                return;
            }
            fetch->stream = stream;
            const guint status = soup_message_get_status(fetch->message);
            SoupMessageHeaders* headers = soup_message_get_response_headers(fetch->message);
            if (SOUP_STATUS_IS_REDIRECTION(status)) {
                const char* location = soup_message_headers_get_one(headers, "Location");
                // A redirect without a Location also ends as too many redirects; the counter grows
                // once per hop.
                if (!location || ++fetch->redirects > maximumRedirects) {
                    self->finish(fetch, {std::nullopt, {}, "too many redirects"});
                    return;
                }
                // A relative Location resolves against the current URL; whatever scheme results,
                // start() checks it against the policy.
                GUri* next = g_uri_parse_relative(soup_message_get_uri(fetch->message), location,
                                                  static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
                if (!next) {
                    self->finish(fetch, {std::nullopt, {}, "Invalid image URL"});
                    return;
                }
                gchar* text = g_uri_to_string(next);
                fetch->url = text;
                g_free(text);
                g_uri_unref(next);
                // The redirect's body is not read; its stream is closed and released before
                // start() reuses the record.
                g_input_stream_close(stream, nullptr, nullptr);
                g_object_unref(std::exchange(fetch->stream, nullptr));
                self->start(fetch);
                return;
            }
            if (status < 200 || status > 299) {
                self->finish(fetch, {std::nullopt, {}, "Invalid response (HTTP " + std::to_string(status) + ")"});
                return;
            }
            const char* type = soup_message_headers_get_content_type(headers, nullptr);
            fetch->mimeType = type ? type : "";
            const goffset length = soup_message_headers_get_content_length(headers);
            // A declared length above the limit fails before any body is read; a missing or zero
            // length is left to the chunk checks.
            if (length > 0 && static_cast<std::size_t>(length) > fetch->maxBytes) {
                self->finish(fetch, {std::nullopt, {}, "the image is larger than the size limit"});
                return;
            }
            // Reads the body in chunks, giving up beyond the limit.
            struct Reader {
                // Each read callback starts the next read, so one read at a time is in flight per
                // fetch.
                static void read(std::shared_ptr<Fetch> reading) {
                    g_input_stream_read_bytes_async(
                        reading->stream, chunkSize, G_PRIORITY_DEFAULT, reading->cancellable,
                        [](GObject* source, GAsyncResult* result, gpointer data) {
                            std::unique_ptr<std::shared_ptr<Fetch>> held(static_cast<std::shared_ptr<Fetch>*>(data));
                            auto fetch = *held;
                            GError* error = nullptr;
                            GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
                            SoupImageFetcher* self = fetch->owner;
                            if (!self) {
                                if (bytes) g_bytes_unref(bytes);
                                g_clear_error(&error);
                                return;
                            }
                            if (!bytes) {
                                std::string reason = error ? error->message : "the answer broke off";
                                g_clear_error(&error);
                                self->finish(fetch, {std::nullopt, {}, reason});
                                return;
                            }
                            gsize size = 0;
                            const auto* data8 = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                            // A zero-byte chunk marks the end of the stream: the collected body
                            // and content type make the successful result.
                            if (size == 0) {
                                g_bytes_unref(bytes);
                                self->finish(fetch, {std::move(fetch->body), fetch->mimeType, {}});
                                return;
                            }
                            // Checked before appending, so the body never exceeds maxBytes: with a
                            // 100 KiB limit, 64 KiB held and another 64 KiB chunk give 128 > 100,
                            // and the fetch fails.
                            if (fetch->body.size() + size > fetch->maxBytes) {
                                g_bytes_unref(bytes);
                                g_cancellable_cancel(fetch->cancellable);
                                self->finish(fetch, {std::nullopt, {}, "the image is larger than the size limit"});
                                return;
                            }
                            fetch->body.append(data8, size);
                            g_bytes_unref(bytes);
                            read(fetch);
                        },
                        new std::shared_ptr<Fetch>(reading));
                }
            };
            Reader::read(fetch);
        },
        hold);
}

}  // namespace tavrin
