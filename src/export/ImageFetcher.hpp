#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tavrin {

// The answer of one image fetch: the body and its MIME type, or why there is none.
struct ImageFetchResult {
    std::optional<std::string> body;
    std::string mimeType;
    std::string error;
};

// What the image downloads need of the network: fetch one address, within the fetcher's own
// address policy, without cookies, giving up beyond `maxBytes`. Destroying the fetcher
// abandons its fetches.
class ImageFetcher {
public:
    using Done = std::function<void(ImageFetchResult)>;

    virtual ~ImageFetcher() = default;
    // `done` runs once, later, on the main thread.
    virtual void fetch(const std::string& url, std::size_t maxBytes, Done done) = 0;
    // Stops every fetch in flight; their `done` never runs.
    virtual void cancelAll() = 0;
};

}  // namespace tavrin
