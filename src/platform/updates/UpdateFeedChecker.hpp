#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/updates/UpdateCheckResult.hpp"

namespace tavrin {

// Reads the release feed: a small JSON document {"version": "1.2.0", "releasePage": "https://..."}
// at an address installed with the program (the "FeedURL" key of the [Updates] group in
// org.tavrin.Tavrin/update.conf under the system data folders). It only compares versions and
// hands back the release page; it never downloads or runs anything else. Addresses must pass
// the policy, HTTPS only unless a test injects another.
class UpdateFeedChecker {
public:
    using Done = std::function<void(UpdateCheckResult)>;
    using AddressPolicy = std::function<bool(const std::string& address)>;

    static constexpr std::size_t maximumFeedSize = 1 << 20;

    UpdateFeedChecker(std::optional<std::string> feedURL, std::string currentVersion,
                      AddressPolicy policy = httpsOnly());
    ~UpdateFeedChecker();
    UpdateFeedChecker(const UpdateFeedChecker&) = delete;
    UpdateFeedChecker& operator=(const UpdateFeedChecker&) = delete;

    // The feed named by the installed configuration, if any.
    static std::unique_ptr<UpdateFeedChecker> installed(const std::string& currentVersion);

    static AddressPolicy httpsOnly();
    // The first "FeedURL" found in the given configuration files, in order.
    static std::optional<std::string> configuredFeedURL(const std::vector<std::filesystem::path>& files);
    static std::vector<std::filesystem::path> installedConfigurationFiles();
    // Negative, zero or positive as `a` is older, the same or newer than `b`. Numeric parts
    // compare as numbers ("1.10" > "1.9"); a pre-release suffix ("1.2.0-beta") is older than
    // the release.
    static int compareVersions(const std::string& a, const std::string& b);
    // Turns a feed body into a result.
    static UpdateCheckResult evaluate(const std::string& body, const std::string& currentVersion,
                                      const AddressPolicy& policy);

    // Fetches the feed; `done` runs on the main loop, unless this checker is destroyed first.
    void check(Done done);

    const std::optional<std::string>& feedURL() const { return feedURL_; }

private:
    struct Request;

    std::optional<std::string> feedURL_;
    std::string currentVersion_;
    AddressPolicy policy_;
    std::shared_ptr<Request> pending_;
};

}  // namespace tavrin
