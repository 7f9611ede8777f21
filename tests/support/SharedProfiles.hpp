#pragma once

#include <memory>

namespace tavrin {
class DatabaseManager;
class ProfileManager;
}

namespace tavrin::testing {

// The profile list of a test process, over the standard user defaults of the current temporary
// home, made on first use as the program makes its own at launch. Tests hand it to what they
// build, as the program hands its own list down.
ProfileManager& sharedProfiles();
// Forgets it, for a new temporary home.
void resetSharedProfiles();
// The database of that list's active profile, as the program opens it for its popover.
std::shared_ptr<DatabaseManager> activeProfileDatabase();

}  // namespace tavrin::testing
