#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "export/ImageFetcher.hpp"

typedef struct _SoupSession SoupSession;
typedef struct _GInetAddress GInetAddress;
typedef struct _GCancellable GCancellable;

namespace tavrin {

// Fetches the images of an export over HTTPS with libsoup: no cookies, no cache, redirects
// followed (at most five) only to addresses the policy allows, connections only to peers the
// policy allows (public addresses: never loopback, link-local or private networks), bodies
// cut off beyond the size limit.
class SoupImageFetcher : public ImageFetcher {
public:
    struct Policy {
        // Whether an address may be requested at all.
        std::function<bool(const std::string& url)> allowsURL;
        // Whether a connection to `peer`, made for `url`, may be used.
        std::function<bool(const std::string& url, GInetAddress* peer)> allowsPeer;
    };
    static constexpr int maximumRedirects = 5;

    // HTTPS to public addresses only: what the program uses.
    static Policy publicHttpsOnly();
    // publicHttpsOnly, and plain HTTP to any peer for addresses of exactly `origin`
    // ("http://127.0.0.1:port"): how tests reach their loopback server.
    static Policy publicHttpsOr(const std::string& origin);
    // True for addresses of the public internet; false for unspecified, loopback, link-local,
    // private, unique-local, shared (100.64/10), multicast and reserved ones.
    static bool isPublicAddress(GInetAddress* address);

    explicit SoupImageFetcher(Policy policy = publicHttpsOnly());
    ~SoupImageFetcher() override;
    SoupImageFetcher(const SoupImageFetcher&) = delete;
    SoupImageFetcher& operator=(const SoupImageFetcher&) = delete;

    void fetch(const std::string& url, std::size_t maxBytes, Done done) override;
    void cancelAll() override;

private:
    struct Fetch;
    void start(std::shared_ptr<Fetch> job);
    void finish(const std::shared_ptr<Fetch>& fetch, ImageFetchResult result);

    Policy policy_;
    SoupSession* session_ = nullptr;
    std::set<std::shared_ptr<Fetch>> pending_;
};

}  // namespace tavrin
