#include "storage/ProfileManager.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/AppDirectories.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileListReader.hpp"
#include "core/Logger.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {

namespace {

ProfileRecord makeDefaultProfile() { return ProfileRecord{makeUUID(), "Default", "person.fill", true}; }

using Removals = std::vector<ProfileManager::PendingRemoval>;

// The stored form of a list of removals; none for an empty list (the key goes).
std::optional<UserDefaults::Data> encodeRemovals(const Removals& removals) {
    if (removals.empty()) return std::nullopt;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : removals) list.push_back({{"id", entry.identifier}, {"name", entry.name}});
    // A name is only shown again: text that is not valid is replaced rather than losing the entry.
    const std::string text = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return UserDefaults::Data(text.begin(), text.end());
}

Removals::iterator findRemoval(Removals& removals, const std::string& id) {
    return std::find_if(removals.begin(), removals.end(),
                        [&](const ProfileManager::PendingRemoval& entry) { return entry.identifier == id; });
}

// Whether `text` is a profile id in the canonical form its folder is named by.
bool isProfileIdentifier(const std::string& text) {
    auto record =
        ProfileRecord::fromJSON(nlohmann::json{{"id", text}, {"name", ""}, {"iconName", ""}, {"isDefault", false}});
    return record && record->id == text;
}

bool isGone(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found;
}

}  // namespace

ProfileManager::ProfileManager(UserDefaults& defaults) : defaults_(defaults) { load(); }

void ProfileManager::load() {
    profiles_.clear();
    auto stored = defaults_.dataForKey(userDefaultsKey);
    // What could not be read, kept aside before anything is stored.
    std::optional<UserDefaults::Data> unreadable;
    if (stored && !stored->empty()) {
        auto list =
            ProfileListReader::read(std::string_view(reinterpret_cast<const char*>(stored->data()), stored->size()));
        profiles_ = std::move(list.records);
        if (list.damaged) unreadable = *stored;
    } else if (!stored && defaults_.contains(userDefaultsKey)) {
        // A value of another type (hand-edited or written by something else): keep its text.
        const std::string text = defaults_.stringForKey(userDefaultsKey);
        unreadable = UserDefaults::Data(text.begin(), text.end());
    }

    if (unreadable) {
        // Keep what could not be read, so a later version (or a person) can still recover it.
        const auto aside = keepDamagedCopy(*unreadable);
        if (profiles_.empty()) {
            Logger::shared().error("[ProfileManager] Stored profile list could not be read; kept it under \"" + aside +
                                   "\" and started with a new default profile");
        } else {
            Logger::shared().error(
                "[ProfileManager] Skipped unreadable records in the stored profile list; kept "
                "the original under \"" +
                aside + "\"");
        }
    }
    // Without a default record the base folder's database and website data would be out of
    // reach: a default profile record gives them back.
    const bool hasDefault =
        std::any_of(profiles_.begin(), profiles_.end(), [](const ProfileRecord& r) { return r.isDefault; });
    if (!hasDefault) {
        if (!profiles_.empty()) {
            Logger::shared().error(
                "[ProfileManager] No profile was the default; the base folder's profile is the default again");
        }
        restoreDefault();
    }
    recoverUnlistedFolders();
    activeProfileId_ = defaultProfile().id;
    save();
}

std::string ProfileManager::keepDamagedCopy(const UserDefaults::Data& data) {
    // Never over an earlier damaged copy: "profiles.corrupt", then ".corrupt.1", ...
    std::string key = corruptUserDefaultsKey;
    for (int n = 1; defaults_.contains(key); ++n) key = std::string(corruptUserDefaultsKey) + "." + std::to_string(n);
    defaults_.setData(key, data);
    return key;
}

void ProfileManager::restoreDefault() {
    // The default profile keeps its data in the base folder, so while that data is there, the
    // one record without a folder of its own under "Profiles" is the default that lost its flag:
    // it becomes the default again, rather than standing beside a new one (whose database would
    // be that very file, while the old record would open a new empty one of its own).
    std::error_code error;
    const bool baseHasData = std::filesystem::exists(AppDirectories::baseDirectory() / "db.sqlite", error);
    const auto kept = keptDamagedRecords();
    auto keptAsDefault = [&](const ProfileRecord& record) {
        return std::any_of(kept.begin(), kept.end(),
                           [&](const ProfileRecord& old) { return old.isDefault && old.id == record.id; });
    };
    std::vector<std::vector<ProfileRecord>::iterator> withoutFolder;
    for (auto it = profiles_.begin(); it != profiles_.end(); ++it) {
        if (!std::filesystem::exists(AppDirectories::profilesDirectory() / it->id, error)) withoutFolder.push_back(it);
    }
    if (baseHasData && !withoutFolder.empty()) {
        // Among several (other profiles' folders may be gone too): the one a kept damaged copy
        // names as the default, else the one called "Default" (the default is never renamed),
        // else the first, where the default is stored.
        auto chosen = std::find_if(withoutFolder.begin(), withoutFolder.end(),
                                   [&](const auto& it) { return keptAsDefault(*it); });
        if (chosen == withoutFolder.end()) {
            chosen = std::find_if(withoutFolder.begin(), withoutFolder.end(),
                                  [](const auto& it) { return it->name == "Default"; });
        }
        auto found = chosen == withoutFolder.end() ? withoutFolder.front() : *chosen;
        found->isDefault = true;
        std::rotate(profiles_.begin(), found, found + 1);
        Logger::shared().error("[ProfileManager] Profile " + profiles_.front().id +
                               " has no folder of its own: it is the default again, on the base folder's data");
        return;
    }
    // Otherwise the record the kept damaged copies name as the default, else a new one.
    ProfileRecord restored = makeDefaultProfile();
    for (const auto& old : kept) {
        if (old.isDefault && !profile(old.id)) {
            restored = old;
            break;
        }
    }
    profiles_.insert(profiles_.begin(), restored);
}

std::vector<ProfileRecord> ProfileManager::keptDamagedRecords() const {
    std::vector<ProfileRecord> kept;
    std::string key = corruptUserDefaultsKey;
    for (int n = 1; defaults_.contains(key); ++n) {
        if (auto copy = defaults_.dataForKey(key)) {
            auto records =
                ProfileListReader::salvage(std::string_view(reinterpret_cast<const char*>(copy->data()), copy->size()));
            kept.insert(kept.end(), records.begin(), records.end());
        }
        key = std::string(corruptUserDefaultsKey) + "." + std::to_string(n);
    }
    return kept;
}

void ProfileManager::recoverUnlistedFolders() {
    // Names and icons as the kept damaged copies still tell them.
    const auto known = keptDamagedRecords();
    // A deleted profile is not brought back: its folder is what the removal left behind (or had
    // not reached yet when the program ended), and the removal is tried again.
    std::vector<std::string> deleted;
    for (const auto& pending : pendingWebsiteDataRemovals()) deleted.push_back(pending.identifier);
    for (const auto& noted : deletedProfiles()) deleted.push_back(noted.identifier);
    std::error_code error;
    std::filesystem::directory_iterator entries(AppDirectories::profilesDirectory(), error);
    if (error) return;
    std::vector<std::string> found;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
        // Only folders named by a canonical identifier are profiles.
        if (!isProfileIdentifier(name) || profile(name)) continue;
        if (std::find(deleted.begin(), deleted.end(), name) != deleted.end()) continue;
        found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    for (const auto& id : found) {
        ProfileRecord record{id, "Recovered profile", "person.fill", false};
        for (const auto& old : known) {
            if (old.id == id) {
                record.name = old.name;
                record.iconName = old.iconName;
                break;
            }
        }
        profiles_.push_back(record);
        Logger::shared().error("[ProfileManager] Profile folder " + id +
                               " was not in the profile list; listed it again");
    }
}

ProfileRecord ProfileManager::activeProfile() const {
    for (const auto& record : profiles_) {
        if (record.id == activeProfileId_) return record;
    }
    return profiles_.empty() ? ProfileRecord{} : profiles_.front();
}

ProfileRecord ProfileManager::defaultProfile() const {
    for (const auto& record : profiles_) {
        if (record.isDefault) return record;
    }
    return profiles_.empty() ? ProfileRecord{} : profiles_.front();
}

std::optional<ProfileRecord> ProfileManager::profile(const std::string& id) const {
    for (const auto& record : profiles_) {
        if (record.id == id) return record;
    }
    return std::nullopt;
}

std::filesystem::path ProfileManager::directoryForProfile(const std::string& id) const {
    auto record = profile(id);
    if (record && record->isDefault) return AppDirectories::baseDirectory();
    return AppDirectories::profilesDirectory() / id;
}

bool ProfileManager::createProfile(const std::string& name, const std::string& iconName) {
    ProfileRecord record{makeUUID(), name, iconName, false};
    // The list names the profile before its folder exists: a launch lists again any folder no
    // record names, so a folder made first would bring back, as "Recovered profile", a profile
    // whose creation never finished.
    profiles_.push_back(record);
    if (!save()) {
        profiles_.pop_back();
        return false;
    }
    // Private from the start: it will hold the profile's database and sign-in.
    const auto folder = AppDirectories::profilesDirectory() / record.id;
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        // The profile is made; its database makes the folder when it is first opened.
        Logger::shared().error("[ProfileManager] Could not create the folder of profile " + record.id + ": " +
                               std::strerror(errno));
    }
    profilesChanged_.emit();
    return true;
}

bool ProfileManager::updateProfile(const ProfileRecord& record) {
    for (auto& existing : profiles_) {
        if (existing.id == record.id) {
            const ProfileRecord before = existing;
            existing = record;
            if (!save()) {
                existing = before;
                return false;
            }
            profilesChanged_.emit();
            return true;
        }
    }
    return true;
}

bool ProfileManager::deleteProfile(std::string id, const DeletionServices& services) {
    auto record = profile(id);
    if (!record || record->isDefault) return true;

    // The shortened list is stored before anything is removed: when it cannot be, the profile
    // stays whole (a list still naming a removed folder would bring back an empty profile). The
    // note that the folder is to go is in the same write, so a folder the program could not
    // remove, or had not removed yet when it ended, never comes back as a recovered profile.
    auto deleted = deletedProfiles();
    if (findRemoval(deleted, id) == deleted.end()) deleted.push_back({id, record->name});
    const auto before = profiles_;
    std::erase_if(profiles_, [&](const ProfileRecord& r) { return r.id == id; });
    const bool saved = saveWith({{deletedProfilesUserDefaultsKey, encodeRemovals(deleted)}});
    profiles_ = before;
    if (!saved) return false;

    if (services.closeWindows) services.closeWindows(id);
    DatabaseManager::removeCached(id);
    removeProfileFiles(services.removeWebsiteData, id, record->name);

    std::erase_if(profiles_, [&](const ProfileRecord& r) { return r.id == id; });
    profilesChanged_.emit();

    if (activeProfileId_ == id) {
        setActiveProfileId(defaultProfile().id);
        NotificationCenter::defaultCenter().post(notifications::activeProfileDidChange);
    }
    return true;
}

void ProfileManager::switchProfile(const std::string& id) {
    if (!profile(id) || id == activeProfileId_) return;
    MainQueue::async(lifetime_.wrap([this, id]() {
        // A profile whose database cannot be opened is not switched to: the user stays where
        // they were and hears why.
        try {
            DatabaseManager::open(*this, id);
        } catch (const DatabaseOpenError& error) {
            Logger::shared().error(std::string("[ProfileManager] Could not switch to profile ") + id + ": " +
                                   error.what());
            const auto record = profile(id);
            switchFailed_.emit(record ? record->name : id, error.what());
            return;
        }
        setActiveProfileId(id);
        NotificationCenter::defaultCenter().post(notifications::activeProfileDidChange);
    }));
}

std::optional<std::string> ProfileManager::dataStoreIdentifier(const std::string& id) const {
    auto record = profile(id);
    if (!record || record->isDefault) return std::nullopt;
    return record->id;
}

bool ProfileManager::save() { return saveWith({}); }

bool ProfileManager::saveWith(std::vector<std::pair<std::string, std::optional<UserDefaults::Data>>> others) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& record : profiles_) list.push_back(record.toJSON());
    std::string text;
    try {
        text = list.dump();
    } catch (const nlohmann::json::exception&) {
        saveError_ = "a profile name is not valid text";
        return false;
    }
    others.insert(others.begin(), {userDefaultsKey, UserDefaults::Data(text.begin(), text.end())});
    if (!defaults_.setDataForKeys(others)) {
        saveError_ = defaults_.lastSaveError();
        return false;
    }
    saveError_.clear();
    return true;
}

void ProfileManager::removeProfileFiles(const WebsiteDataRemover& remover, const std::string& id,
                                        const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove_all(AppDirectories::profilesDirectory() / id, ignored);
    if (!remover) {
        profileFilesRemoved(id, name, true);
        return;
    }
    auto finished = lifetime_.wrap(std::function<void(bool)>([this, id, name](bool succeeded) {
        if (succeeded) {
            Logger::shared().info("Removed WKWebsiteDataStore for profile: " + id);
        } else {
            Logger::shared().error("Failed to remove WKWebsiteDataStore for profile: " + id);
        }
        profileFilesRemoved(id, name, succeeded);
    }));
    // The store identifier of a profile that is not the default is its id.
    MainQueue::async([remover, id, finished]() { remover(id, finished); });
}

void ProfileManager::profileFilesRemoved(const std::string& id, const std::string& name, bool websiteDataRemoved) {
    // Whatever is left in the folder goes too (the store may have left its own folder).
    const auto folder = AppDirectories::profilesDirectory() / id;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    const bool folderGone = isGone(folder);
    if (!folderGone) {
        Logger::shared().error("[ProfileManager] Could not remove the folder of deleted profile " + id +
                               (error ? ": " + error.message() : std::string()));
    }
    auto pending = pendingWebsiteDataRemovals();
    auto waiting = findRemoval(pending, id);
    if (websiteDataRemoved && folderGone) {
        auto deleted = deletedProfiles();
        auto noted = findRemoval(deleted, id);
        const bool wasWaiting = waiting != pending.end();
        if (!wasWaiting && noted == deleted.end()) return;
        if (wasWaiting) pending.erase(waiting);
        if (noted != deleted.end()) deleted.erase(noted);
        const bool stored = defaults_.setDataForKeys({{pendingRemovalsUserDefaultsKey, encodeRemovals(pending)},
                                                      {deletedProfilesUserDefaultsKey, encodeRemovals(deleted)}});
        if (stored && wasWaiting) pendingRemovalsChanged_.emit();
        return;
    }
    // The sign-in (or the database) would otherwise survive unnoticed: the note of the deletion
    // stays, the user is told, and the next launch, when no web view uses the store any more,
    // tries again.
    if (waiting == pending.end()) {
        pending.push_back({id, name});
        defaults_.setDataForKeys({{pendingRemovalsUserDefaultsKey, encodeRemovals(pending)}});
        pendingRemovalsChanged_.emit();
    }
}

std::vector<ProfileManager::PendingRemoval> ProfileManager::readRemovals(const char* key) const {
    std::vector<PendingRemoval> removals;
    auto stored = defaults_.dataForKey(key);
    if (!stored || stored->empty()) return removals;
    auto json = nlohmann::json::parse(stored->begin(), stored->end(), nullptr, false);
    if (!json.is_array()) return removals;
    for (const auto& element : json) {
        if (!element.is_object()) continue;
        auto id = element.find("id");
        auto name = element.find("name");
        if (id == element.end() || !id->is_string()) continue;
        // The id names a folder to remove: only a profile's own id is one.
        if (!isProfileIdentifier(id->get<std::string>())) continue;
        removals.push_back({id->get<std::string>(), name != element.end() && name->is_string()
                                                        ? name->get<std::string>()
                                                        : id->get<std::string>()});
    }
    return removals;
}

std::vector<ProfileManager::PendingRemoval> ProfileManager::pendingWebsiteDataRemovals() const {
    return readRemovals(pendingRemovalsUserDefaultsKey);
}

std::vector<ProfileManager::PendingRemoval> ProfileManager::deletedProfiles() const {
    return readRemovals(deletedProfilesUserDefaultsKey);
}

void ProfileManager::retryPendingWebsiteDataRemovals(const WebsiteDataRemover& remover) {
    auto unfinished = pendingWebsiteDataRemovals();
    for (const auto& noted : deletedProfiles()) {
        if (findRemoval(unfinished, noted.identifier) == unfinished.end()) unfinished.push_back(noted);
    }
    for (const auto& entry : unfinished) {
        // A profile that exists under that identifier keeps its data.
        if (profile(entry.identifier)) continue;
        Logger::shared().info("[ProfileManager] Retrying the removal of the files of deleted profile: " +
                              entry.identifier);
        removeProfileFiles(remover, entry.identifier, entry.name);
    }
}

void ProfileManager::setActiveProfileId(const std::string& id) {
    if (activeProfileId_ == id) return;
    activeProfileId_ = id;
    activeProfileIdChanged_.emit();
}

}  // namespace tavrin
