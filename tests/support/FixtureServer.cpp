#include "support/FixtureServer.hpp"

#include <libsoup/soup.h>

#include "core/BuildConfig.hpp"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tavrin::testing {

namespace {

// Chosen by extension alone: a file without an extension is served as HTML, and an unknown
// extension as octet-stream.
std::string contentTypeFor(const std::filesystem::path& file) {
    const auto extension = file.extension().string();
    if (extension == ".html" || extension.empty()) return "text/html; charset=utf-8";
    if (extension == ".js") return "text/javascript; charset=utf-8";
    if (extension == ".css") return "text/css; charset=utf-8";
    if (extension == ".json") return "application/json";
    if (extension == ".png") return "image/png";
    if (extension == ".svg") return "image/svg+xml";
    if (extension == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

}  // namespace

// Throws when TAVRIN_FIXTURES is not set, before any server is made.
FixtureServer::FixtureServer() : FixtureServer(defaultRoot()) {}

FixtureServer::FixtureServer(std::filesystem::path root) : root_(std::move(root)) {
    server_ = soup_server_new("server-header", "TavrinFixtures", nullptr);
    // A single handler covers every path, because the handler's path is null.
    soup_server_add_handler(server_, nullptr, reinterpret_cast<SoupServerCallback>(&FixtureServer::handle), this,
                            nullptr);
    // The server is released here when listening fails, because a constructor that throws runs no
    // destructor.
    try {
        listen();
    } catch (...) {
        g_object_unref(server_);
        throw;
    }
}

void FixtureServer::listen() {
    // Test runs of several build folders may overlap: wait for the origin's port to be free.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    bool reported = false;
    for (;;) {
        GInetAddress* loopback = g_inet_address_new_from_string("127.0.0.1");
        GSocketAddress* address = g_inet_socket_address_new(loopback, port());
        g_object_unref(loopback);
        GError* error = nullptr;
        const bool listening = soup_server_listen(server_, address, static_cast<SoupServerListenOptions>(0), &error);
        g_object_unref(address);
        if (listening) break;
        const bool busy = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ADDRESS_IN_USE);
        std::string message = std::string("Fixture server cannot listen on 127.0.0.1:") + std::to_string(port()) +
                              ": " + (error ? error->message : "unknown error");
        if (error) g_error_free(error);
        if (!busy || std::chrono::steady_clock::now() > deadline) throw std::runtime_error(message);
        // The wait is reported once per wait, not once per try.
        if (!reported) {
            std::cerr << "Fixture server: port " << port() << " is busy, waiting for it" << std::endl;
            reported = true;
        }
        g_usleep(100 * 1000);
    }
}

// Only the listening stops; the server object remains, with its pages and records.
void FixtureServer::stopListening() { soup_server_disconnect(server_); }

FixtureServer::~FixtureServer() {
    // Held messages are not unpaused here; only the references taken in handle are dropped.
    for (auto& [path, messages] : held_) {
        for (auto* message : messages) g_object_unref(message);
    }
    soup_server_disconnect(server_);
    g_object_unref(server_);
}

unsigned FixtureServer::port() {
    const std::string origin = build::geminiOrigin;
    const auto colon = origin.rfind(':');
    return colon == std::string::npos ? 80u : static_cast<unsigned>(std::stoul(origin.substr(colon + 1)));
}

std::string FixtureServer::url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port()) + path; }

std::filesystem::path FixtureServer::defaultRoot() {
    const char* fixtures = std::getenv("TAVRIN_FIXTURES");
    if (!fixtures || !*fixtures) throw std::runtime_error("TAVRIN_FIXTURES is not set");
    return std::filesystem::path(fixtures) / "gemini";
}

void FixtureServer::addPage(const std::string& path, std::string body, std::string contentType) {
    // A later addPage for the same path replaces the earlier one, and in handle a page takes
    // precedence over a file.
    pages_[path] = {std::move(body), std::move(contentType)};
}

void FixtureServer::addPageFromFile(const std::string& path, const std::filesystem::path& file) {
    // The file is read relative to the TAVRIN_FIXTURES root, and a file that cannot be opened
    // gives an empty page.
    std::ifstream in(defaultRoot() / file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    addPage(path, body.str());
}

void FixtureServer::addRedirect(const std::string& path, std::string location) {
    // Redirects are checked before trickles and pages, so a redirect shadows both for the same
    // path.
    redirects_[path] = std::move(location);
}

int FixtureServer::requestCount(const std::string& path) const {
    auto it = counts_.find(path);
    // Counts are kept by exact path, and a path never requested gives 0.
    return it == counts_.end() ? 0 : it->second;
}

std::vector<std::string> FixtureServer::requestedUnder(const std::string& prefix) const {
    std::vector<std::string> paths;
    for (const auto& path : requested_) {
        // A prefix match, in request order and with repeats.
        if (path.rfind(prefix, 0) == 0) paths.push_back(path);
    }
    return paths;
}

void FixtureServer::setCookieOnNextResponse(const std::string& path, std::string cookie) {
    // The cookie is used once: handle erases it after adding it to the next answer for that path.
    pendingCookies_[path] = std::move(cookie);
}

std::vector<std::string> FixtureServer::cookiesSent(const std::string& path) const {
    auto it = cookiesSent_.find(path);
    return it == cookiesSent_.end() ? std::vector<std::string>{} : it->second;
}

void FixtureServer::addTrickle(const std::string& path, unsigned intervalMilliseconds) {
    trickles_[path] = intervalMilliseconds;
}

// operator[] makes an empty list for path, which marks it as held even before any request comes.
void FixtureServer::holdAnswers(const std::string& path) { held_[path]; }

void FixtureServer::release(const std::string& path) {
    auto held = held_.find(path);
    if (held == held_.end()) return;
    // The list is moved out and erased before unpausing, so later requests for the path are
    // answered at once.
    const auto messages = std::move(held->second);
    held_.erase(held);
    for (auto* message : messages) {
        // Unpausing lets libsoup send the answer that handle already set; the reference taken
        // there is then dropped.
        soup_server_message_unpause(message);
        g_object_unref(message);
    }
}

void FixtureServer::handle(SoupServer*, SoupServerMessage* message, const char* rawPath, void*, void* data) {
    auto* self = static_cast<FixtureServer*>(data);
    // Every record and lookup is keyed by this path, which libsoup gives without the query string.
    const std::string path = rawPath ? rawPath : "/";
    self->counts_[path] += 1;
    self->requested_.push_back(path);
    const char* cookie = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Cookie");
    // One entry per request, in arrival order, and an empty string when no Cookie header came.
    self->cookiesSent_[path].push_back(cookie ? cookie : "");
    if (auto pending = self->pendingCookies_.find(path); pending != self->pendingCookies_.end()) {
        soup_message_headers_append(soup_server_message_get_response_headers(message), "Set-Cookie",
                                    (pending->second + "; Path=/; Max-Age=86400").c_str());
        self->pendingCookies_.erase(pending);
    }

    if (auto redirect = self->redirects_.find(path); redirect != self->redirects_.end()) {
        soup_server_message_set_redirect(message, SOUP_STATUS_FOUND, redirect->second.c_str());
        return;
    }
    if (auto trickle = self->trickles_.find(path); trickle != self->trickles_.end()) {
        soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
        auto* headers = soup_server_message_get_response_headers(message);
        soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
        soup_message_headers_set_content_type(headers, "image/png", nullptr);
        // One byte per tick while the connection lasts; the tick ends with the message.
        struct Drip {
            SoupServerMessage* message;
            bool finished = false;
        };
        // Drip holds its own reference to the message, so the message stays alive until the
        // timeout source is destroyed.
        auto* drip = new Drip{SOUP_SERVER_MESSAGE(g_object_ref(message))};
        // Once the exchange has finished, the next tick removes the source instead of writing.
        g_signal_connect(message, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer dripData) {
                             static_cast<Drip*>(dripData)->finished = true;
                         }),
                         drip);
        g_timeout_add_full(
            G_PRIORITY_DEFAULT, trickle->second,
            [](gpointer dripData) -> gboolean {
                auto* d = static_cast<Drip*>(dripData);
                // Returning G_SOURCE_REMOVE runs the destroy function below, which frees the Drip.
                if (d->finished) return G_SOURCE_REMOVE;
                soup_message_body_append(soup_server_message_get_response_body(d->message), SOUP_MEMORY_STATIC, "x",
                                         1);
                // Each tick appends one "x" and unpauses the message so that libsoup writes it; no
                // final chunk is ever added here.
                soup_server_message_unpause(d->message);
                return G_SOURCE_CONTINUE;
            },
            drip,
            [](gpointer dripData) {
                auto* d = static_cast<Drip*>(dripData);
                // The finished handler is disconnected so it cannot write to the Drip once it is
                // freed.
                g_signal_handlers_disconnect_by_data(d->message, d);
                g_object_unref(d->message);
                delete d;
            });
        // Nothing is sent until the first tick feeds the message.
        soup_server_message_pause(message);
        return;
    }
    std::string body;
    std::string contentType;
    if (auto page = self->pages_.find(path); page != self->pages_.end()) {
        body = page->second.first;
        contentType = page->second.second;
    } else {
        // Never serve anything outside the root.
        if (path.find("..") != std::string::npos) {
            soup_server_message_set_status(message, SOUP_STATUS_FORBIDDEN, nullptr);
            return;
        }
        // substr(1) drops the leading slash, so the path joins under root_ rather than replacing
        // it.
        std::filesystem::path file = self->root_ / path.substr(1);
        // /docs serves root/docs/index.html; /about tries root/about.html when root/about is not a
        // file; /a.txt is never given .html.
        if (std::filesystem::is_directory(file)) file /= "index.html";
        if (!std::filesystem::is_regular_file(file) && !file.has_extension()) file += ".html";
        if (!std::filesystem::is_regular_file(file)) {
            soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
            soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_COPY, "Not found", 9);
            return;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        body = content.str();
        contentType = contentTypeFor(file);
    }
    // no-store keeps clients from caching fixture pages between tests.
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control", "no-store");
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(message, contentType.c_str(), SOUP_MEMORY_COPY, body.data(), body.size());
    // Answered, but not sent until released.
    if (auto held = self->held_.find(path); held != self->held_.end()) {
        // The answer stays set while pausing holds it, and the extra reference keeps the message
        // alive until release or the destructor.
        held->second.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
        soup_server_message_pause(message);
    }
}

}  // namespace tavrin::testing
