#pragma once

#include <string>

namespace tavrin {

// The words of the profile confirmations and notices, the same wherever they are shown
// (the Profiles pane and the footer's profile menu). Names are used verbatim.
struct ProfileAlertTexts {
    static constexpr const char* switchTitle = "Switch Profile";
    static constexpr const char* deleteTitle = "Delete Profile";

    static std::string switchMessage(const std::string& profileName);
    static std::string deleteMessage(const std::string& profileName);
    // Shown when a deleted profile's website data could not be removed.
    static std::string websiteDataRemovalFailed(const std::string& profileName);
};

}  // namespace tavrin
