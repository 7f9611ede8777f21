/*
 * Parses addresses with GLib's GUri into a lowercase scheme, a lowercase host and an explicit
 * port, and compares those parts. An origin that fails to parse, or that carries user info, leaves
 * host_ empty, and contains() then rejects every address.
 */
#include "bridge/GeminiOrigin.hpp"

#include <glib.h>

#include <array>
#include <optional>
#include <string_view>

#include "core/AppConstants.hpp"

namespace tavrin {

namespace {

struct Parts {
    std::string scheme;
    std::string host;
    int port = -1;
};

// A null part, such as a missing host, becomes an empty string; only ASCII letters are lowered.
std::string lowercase(const char* text) {
    if (!text) return {};
    char* lower = g_ascii_strdown(text, -1);
    std::string result(lower);
    g_free(lower);
    return result;
}

int defaultPort(const std::string& scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return -1;
}

std::optional<Parts> parse(const std::string& uri) {
    GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return std::nullopt;
    Parts parts;
    parts.scheme = lowercase(g_uri_get_scheme(parsed));
    parts.host = lowercase(g_uri_get_host(parsed));
    parts.port = g_uri_get_port(parsed);
    if (parts.port < 0) parts.port = defaultPort(parts.scheme);
    // Read before the unref, while the parsed URI still owns its strings.
    const bool hasUserInfo = g_uri_get_userinfo(parsed) != nullptr;
    g_uri_unref(parsed);
    // Addresses with credentials in them are never trusted as our origin.
    if (hasUserInfo) return std::nullopt;
    return parts;
}

}  // namespace

GeminiOrigin::GeminiOrigin() : GeminiOrigin(geminiHomeURL) {}

GeminiOrigin::GeminiOrigin(const std::string& origin) {
    if (auto parts = parse(origin)) {
        scheme_ = parts->scheme;
        host_ = parts->host;
        port_ = parts->port;
    }
}

bool GeminiOrigin::contains(const std::string& uri) const {
    if (host_.empty()) return false;
    auto parts = parse(uri);
    return parts && parts->scheme == scheme_ && parts->host == host_ && parts->port == port_;
}

bool GeminiOrigin::isSignInPage(const std::string& uri) {
    static constexpr std::array<std::string_view, 3> hosts = {"accounts.google.com", "accounts.youtube.com",
                                                              "myaccount.google.com"};
    auto parts = parse(uri);
    // Hosts must match exactly, so subdomains and lookalike hosts fail, as does any port other
    // than 443.
    if (!parts || parts->scheme != "https" || parts->port != 443) return false;
    for (auto host : hosts) {
        if (parts->host == host) return true;
    }
    return false;
}

bool GeminiOrigin::mayShowInView(const std::string& uri) const {
    // about:blank is compared as raw text before any parsing.
    return uri == "about:blank" || contains(uri) || isSignInPage(uri);
}

bool GeminiOrigin::mayOpenInBrowser(const std::string& uri) {
    auto parts = parse(uri);
    // The host check turns away addresses that parse but name no host.
    return parts && (parts->scheme == "http" || parts->scheme == "https") && !parts->host.empty();
}

}  // namespace tavrin
