#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sigc++/signal.h>

#include "core/MainQueue.hpp"
#include "storage/ProfileRecord.hpp"

namespace tavrin {

class UserDefaults;

// Owns the list of profiles (stored in the user defaults) and the active profile.
// Main thread only.
class ProfileManager {
public:
    static constexpr const char* userDefaultsKey = "profiles";
    // Where an unreadable stored list is kept aside instead of being thrown away; later ones go
    // to "profiles.corrupt.1", "profiles.corrupt.2", ... so no copy is ever overwritten.
    static constexpr const char* corruptUserDefaultsKey = "profiles.corrupt";
    // Store identifiers of deleted profiles whose website data could not be removed yet.
    static constexpr const char* pendingRemovalsUserDefaultsKey = "pendingWebsiteDataRemovals";
    // Deleted profiles whose folder is not all gone yet. Written in the same write as the list
    // without them and kept until nothing of the folder is left, so that a launch never lists
    // such a folder again as a profile the list lost.
    static constexpr const char* deletedProfilesUserDefaultsKey = "deletedProfiles";

    // What deleting a profile needs of the layers above: closing the profile's windows, and
    // removing its website data store (reports success, possibly later).
    using WindowCloser = std::function<void(const std::string& profileId)>;
    using WebsiteDataRemover =
        std::function<void(const std::string& profileId, std::function<void(bool succeeded)> done)>;
    struct DeletionServices {
        WindowCloser closeWindows;
        WebsiteDataRemover removeWebsiteData;
    };

    // The program makes one at launch and hands it (or one profile's id and database) to
    // everything it builds.
    explicit ProfileManager(UserDefaults& defaults);

    const std::vector<ProfileRecord>& profiles() const { return profiles_; }
    const std::string& activeProfileId() const { return activeProfileId_; }
    sigc::signal<void()>& signalProfilesChanged() { return profilesChanged_; }
    sigc::signal<void()>& signalActiveProfileIdChanged() { return activeProfileIdChanged_; }
    // Fires with the profile's name and the reason when a switch failed (its database could not
    // be opened); the active profile stays as it was.
    sigc::signal<void(const std::string& name, const std::string& reason)>& signalSwitchFailed() {
        return switchFailed_;
    }
    // A deleted profile whose website data could not be removed yet.
    struct PendingRemoval {
        std::string identifier;
        std::string name;
        bool operator==(const PendingRemoval&) const = default;
    };
    // Fires when a removal failed or a waiting one finally succeeded.
    sigc::signal<void()>& signalPendingRemovalsChanged() { return pendingRemovalsChanged_; }

    ProfileRecord activeProfile() const;
    ProfileRecord defaultProfile() const;
    std::optional<ProfileRecord> profile(const std::string& id) const;

    // The profile's own folder; the base folder for the default profile.
    std::filesystem::path directoryForProfile(const std::string& id) const;

    // Each change answers whether the list on disk holds it; when not, nothing changed and
    // saveError() says why. A new profile's folder is made (for its owner only) once the list
    // on disk names it.
    bool createProfile(const std::string& name, const std::string& iconName);
    bool updateProfile(const ProfileRecord& record);
    // Stores the list without the profile, together with the note that its folder is to go;
    // then closes the profile's windows, drops its cached database, removes its folder and its
    // website data. What could not be removed waits for the next launch, and the user is told.
    // Takes the identifier by value: a caller may pass the id of a record in profiles().
    bool deleteProfile(std::string id, const DeletionServices& services);
    // Opens the profile's database first: when it cannot be opened, signalSwitchFailed fires
    // instead and the active profile stays.
    void switchProfile(const std::string& id);
    std::optional<std::string> dataStoreIdentifier(const std::string& id) const;
    bool save();
    // Why the last store of the list failed.
    const std::string& saveError() const { return saveError_; }

    // The deleted profiles whose website data (or folder) waits for another try, oldest first.
    std::vector<PendingRemoval> pendingWebsiteDataRemovals() const;
    // Deleted profiles whose folder is not all gone yet, oldest first.
    std::vector<PendingRemoval> deletedProfiles() const;
    // Removes again the whole folder and the website data of each deleted profile that is not
    // all gone; call at launch, before any web view exists.
    void retryPendingWebsiteDataRemovals(const WebsiteDataRemover& remover);

private:
    void load();
    // Stores the list together with other keys, in one write.
    bool saveWith(std::vector<std::pair<std::string, std::optional<std::vector<std::uint8_t>>>> others);
    // Every record the kept damaged copies of the list still hold, oldest copy first.
    std::vector<ProfileRecord> keptDamagedRecords() const;
    // Stores a damaged list under the first free "profiles.corrupt[.N]" key; returns the key.
    std::string keepDamagedCopy(const std::vector<std::uint8_t>& data);
    // Lists again the folders under "Profiles" that no record names (lost to damage of the list),
    // with their names from the kept damaged copies where those still hold them.
    void recoverUnlistedFolders();
    // Makes a record the default when none is, keeping the base folder's data its own.
    void restoreDefault();
    void setActiveProfileId(const std::string& id);
    // Removes the deleted profile's folder, then its website data, then what is left.
    void removeProfileFiles(const WebsiteDataRemover& remover, const std::string& id, const std::string& name);
    void profileFilesRemoved(const std::string& id, const std::string& name, bool websiteDataRemoved);
    std::vector<PendingRemoval> readRemovals(const char* key) const;

    UserDefaults& defaults_;
    std::vector<ProfileRecord> profiles_;
    std::string activeProfileId_;
    std::string saveError_;
    sigc::signal<void()> profilesChanged_;
    sigc::signal<void()> activeProfileIdChanged_;
    sigc::signal<void()> pendingRemovalsChanged_;
    sigc::signal<void(const std::string&, const std::string&)> switchFailed_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
