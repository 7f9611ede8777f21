/*
 * Keeps one ProfileManager for the test process, made over UserDefaults::standard() on first use;
 * resetting destroys it so the next call builds a fresh one.
 */
#include "support/SharedProfiles.hpp"

#include <memory>

#include "core/UserDefaults.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin::testing {

namespace {

std::unique_ptr<ProfileManager>& instance() {
    static std::unique_ptr<ProfileManager> profiles;
    return profiles;
}

}  // namespace

ProfileManager& sharedProfiles() {
    auto& profiles = instance();
    if (!profiles) profiles = std::make_unique<ProfileManager>(UserDefaults::standard());
    return *profiles;
}

// References taken from an earlier sharedProfiles() call dangle after this.
void resetSharedProfiles() { instance().reset(); }

std::shared_ptr<DatabaseManager> activeProfileDatabase() {
    auto& profiles = sharedProfiles();
    // Uses whichever profile the shared manager reports active at this call.
    return DatabaseManager::forProfile(profiles, profiles.activeProfileId());
}

}  // namespace tavrin::testing
