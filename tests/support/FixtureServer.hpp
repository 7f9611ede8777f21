#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;

namespace tavrin::testing {

// Stands in for the Gemini origin: an HTTP server on 127.0.0.1 at the port of the test build's
// geminiHomeURL (47213 unless the build chose another) serving the fixture pages in $TAVRIN_FIXTURES/gemini. It answers
// on the GLib main loop, so run the loop (runMainLoopUntil) while a page loads.
//
//   FixtureServer server;                      // listens until it goes out of scope
//   host.update(...server.url("/prompt.html"))
//
// A request path maps to a file under the root; "/" and folders serve index.html, and a path
// without an extension falls back to "<path>.html" (so "/app/0123456789abcdef" can be served by
// app/0123456789abcdef.html or by a page added with addPage). Pages added with addPage win
// over files. Every test that uses it must hold the CTest resource lock "gemini_origin" (which the
// suite replaces with a loopback of each test's own where it can: tests/support/run-apart).
class FixtureServer {
public:
    // The port of the build's Gemini origin.
    static unsigned port();

    FixtureServer();
    explicit FixtureServer(std::filesystem::path root);
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    // "http://127.0.0.1:<port>" followed by `path`.
    static std::string url(const std::string& path);
    // $TAVRIN_FIXTURES/gemini.
    static std::filesystem::path defaultRoot();
    const std::filesystem::path& root() const { return root_; }

    // Serves `body` at `path` (exact match, query ignored).
    void addPage(const std::string& path, std::string body, std::string contentType = "text/html; charset=utf-8");
    // Serves the fixture file `file` (relative to the default root) at `path`.
    void addPageFromFile(const std::string& path, const std::filesystem::path& file);
    // Answers requests for `path` with a 302 redirect to `location`.
    void addRedirect(const std::string& path, std::string location);
    // Stops answering, as a site does when the network is gone: its port refuses connections
    // (open ones are closed) until listen() opens it again.
    void stopListening();
    void listen();
    // Answers `path` as an image that never ends: one byte every `interval`, for as long as the
    // client reads (a slow or stalled server, each read well inside any per-read time limit).
    void addTrickle(const std::string& path, unsigned intervalMilliseconds);
    // Holds the answers to `path` from now on, as a server that is slow to send them, until
    // release(path) sends those held and answers the next ones at once.
    void holdAnswers(const std::string& path);
    void release(const std::string& path);
    // How many requests reached `path` so far.
    int requestCount(const std::string& path) const;
    // Every path requested so far that starts with `prefix`, in the order the requests came.
    std::vector<std::string> requestedUnder(const std::string& prefix) const;
    // The next answer to `path` sets this cookie ("name=value"), as a site's sign-in would.
    void setCookieOnNextResponse(const std::string& path, std::string cookie);
    // The Cookie header of each request to `path` so far, in order ("" when none was sent).
    std::vector<std::string> cookiesSent(const std::string& path) const;

private:
    static void handle(SoupServer*, SoupServerMessage* message, const char* path, void*, void* self);

    std::filesystem::path root_;
    SoupServer* server_ = nullptr;
    std::map<std::string, std::pair<std::string, std::string>> pages_;
    std::map<std::string, int> counts_;
    std::vector<std::string> requested_;
    std::map<std::string, std::string> pendingCookies_;
    std::map<std::string, std::vector<std::string>> cookiesSent_;
    std::map<std::string, std::string> redirects_;
    std::map<std::string, unsigned> trickles_;
    std::map<std::string, std::vector<SoupServerMessage*>> held_;
};

}  // namespace tavrin::testing
