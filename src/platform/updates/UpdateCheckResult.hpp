#pragma once

#include <string>

namespace tavrin {

// What one look at the release feed found.
struct UpdateCheckResult {
    enum class Outcome {
        updateAvailable,  // a newer release, with its release page
        upToDate,
        notConfigured,  // no feed installed: updates come from the package manager
        failed,
    };

    Outcome outcome = Outcome::failed;
    std::string currentVersion;
    std::string latestVersion;
    std::string releasePageURL;
    std::string errorMessage;
};

}  // namespace tavrin
