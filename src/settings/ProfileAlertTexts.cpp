/*
 * Builds the profile confirmation and failure messages by inserting the profile name, in double
 * quotes and unescaped, into fixed English sentences.
 */
#include "settings/ProfileAlertTexts.hpp"

namespace tavrin {

std::string ProfileAlertTexts::switchMessage(const std::string& profileName) {
    return "Switch to \"" + profileName + "\"? The current view will reload with the new profile's session.";
}

std::string ProfileAlertTexts::deleteMessage(const std::string& profileName) {
    return "This will permanently delete the database, web session, and all data for \"" + profileName +
           "\". This action cannot be undone.";
}

std::string ProfileAlertTexts::websiteDataRemovalFailed(const std::string& profileName) {
    return "The web session of \"" + profileName +
           "\" could not be removed, so its sign-in may survive. Tavrin tries again at the next launch.";
}

}  // namespace tavrin
