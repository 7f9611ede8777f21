#pragma once

#include <string>

#include "platform/updates/UpdateFeedChecker.hpp"

typedef struct _SoupServer SoupServer;

namespace tavrin::testing {

// A loopback release feed: answers every path with the body and status set by the test. It
// answers on the GLib main loop.
class FeedServer {
public:
    FeedServer();
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    std::string url(const std::string& path = "feed.json") const { return base + path; }

    // Lets a checker read this loopback feed over plain HTTP; everything else keeps to HTTPS.
    static UpdateFeedChecker::AddressPolicy loopbackOrHttps();

    std::string base;  // "http://127.0.0.1:<port>/"
    std::string body;
    unsigned int status = 200;
    int requests = 0;

private:
    SoupServer* server_;
};

}  // namespace tavrin::testing
