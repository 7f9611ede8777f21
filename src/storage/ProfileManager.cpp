#include "storage/ProfileManager.hpp"

#include <algorithm>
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

std::unique_ptr<ProfileManager>& sharedInstance() {
    static std::unique_ptr<ProfileManager> instance;
    return instance;
}

ProfileRecord makeDefaultProfile() { return ProfileRecord{makeUUID(), "Default", "person.fill", true}; }

}  // namespace

ProfileManager::ProfileManager(UserDefaults& defaults) : defaults_(defaults) { load(); }

ProfileManager& ProfileManager::shared() {
    auto& instance = sharedInstance();
    if (!instance) instance = std::make_unique<ProfileManager>(UserDefaults::standard());
    return *instance;
}

void ProfileManager::resetSharedForTesting() { sharedInstance().reset(); }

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
    std::vector<std::vector<ProfileRecord>::iterator> withoutFolder;
    for (auto it = profiles_.begin(); it != profiles_.end(); ++it) {
        if (!std::filesystem::exists(AppDirectories::profilesDirectory() / it->id, error)) withoutFolder.push_back(it);
    }
    if (baseHasData && withoutFolder.size() == 1) {
        auto found = withoutFolder.front();
        found->isDefault = true;
        std::rotate(profiles_.begin(), found, found + 1);
        Logger::shared().error("[ProfileManager] Profile " + profiles_.front().id +
                               " has no folder of its own: it is the default again, on the base folder's data");
        return;
    }
    // Otherwise the record the kept damaged copies name as the default, else a new one.
    ProfileRecord restored = makeDefaultProfile();
    std::string key = corruptUserDefaultsKey;
    bool found = false;
    for (int n = 1; !found && defaults_.contains(key); ++n) {
        if (auto copy = defaults_.dataForKey(key)) {
            for (const auto& old :
                 ProfileListReader::salvage(std::string_view(reinterpret_cast<const char*>(copy->data()), copy->size()))) {
                if (old.isDefault && !profile(old.id)) {
                    restored = old;
                    found = true;
                    break;
                }
            }
        }
        key = std::string(corruptUserDefaultsKey) + "." + std::to_string(n);
    }
    profiles_.insert(profiles_.begin(), restored);
}

void ProfileManager::recoverUnlistedFolders() {
    // Names and icons as the kept damaged copies still tell them.
    std::vector<ProfileRecord> known;
    std::string key = corruptUserDefaultsKey;
    for (int n = 1; defaults_.contains(key); ++n) {
        if (auto copy = defaults_.dataForKey(key)) {
            auto records =
                ProfileListReader::salvage(std::string_view(reinterpret_cast<const char*>(copy->data()), copy->size()));
            known.insert(known.end(), records.begin(), records.end());
        }
        key = std::string(corruptUserDefaultsKey) + "." + std::to_string(n);
    }
    // A deleted profile whose website data is still to be removed is not brought back: its
    // folder is what the removal left behind, and the removal is tried again.
    std::vector<std::string> deleted;
    for (const auto& pending : pendingWebsiteDataRemovals()) deleted.push_back(pending.identifier);
    std::error_code error;
    std::filesystem::directory_iterator entries(AppDirectories::profilesDirectory(), error);
    if (error) return;
    std::vector<std::string> found;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
        auto record =
            ProfileRecord::fromJSON(nlohmann::json{{"id", name}, {"name", ""}, {"iconName", ""}, {"isDefault", false}});
        // Only folders named by a canonical identifier are profiles.
        if (!record || record->id != name || profile(name)) continue;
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
    // The folder is there before the list names it; a profile the list on disk does not hold
    // is not made at all, folder included.
    const auto folder = AppDirectories::profilesDirectory() / record.id;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    profiles_.push_back(record);
    if (!save()) {
        profiles_.pop_back();
        std::filesystem::remove_all(folder, ignored);
        return false;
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
    // stays whole (a list still naming a removed folder would bring back an empty profile).
    const auto before = profiles_;
    std::erase_if(profiles_, [&](const ProfileRecord& r) { return r.id == id; });
    const bool saved = save();
    profiles_ = before;
    if (!saved) return false;

    if (services.closeWindows) services.closeWindows(id);
    DatabaseManager::removeCached(id);

    std::error_code ignored;
    std::filesystem::remove_all(AppDirectories::profilesDirectory() / id, ignored);

    if (auto storeId = dataStoreIdentifier(id)) removeWebsiteData(services.removeWebsiteData, *storeId, record->name);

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
            DatabaseManager::open(id);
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

bool ProfileManager::save() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& record : profiles_) list.push_back(record.toJSON());
    std::string text;
    try {
        text = list.dump();
    } catch (const nlohmann::json::exception&) {
        saveError_ = "a profile name is not valid text";
        return false;
    }
    if (!defaults_.setData(userDefaultsKey, UserDefaults::Data(text.begin(), text.end()))) {
        saveError_ = defaults_.lastSaveError();
        return false;
    }
    saveError_.clear();
    return true;
}

void ProfileManager::removeWebsiteData(const WebsiteDataRemover& remover, const std::string& identifier,
                                       const std::string& name) {
    if (!remover) return;
    auto finished = lifetime_.wrap(std::function<void(bool)>(
        [this, identifier, name](bool succeeded) { websiteDataRemovalFinished(identifier, name, succeeded); }));
    MainQueue::async([remover, identifier, finished]() { remover(identifier, finished); });
}

void ProfileManager::websiteDataRemovalFinished(const std::string& identifier, const std::string& name,
                                                bool succeeded) {
    auto pending = pendingWebsiteDataRemovals();
    auto waiting = std::find_if(pending.begin(), pending.end(),
                                [&](const PendingRemoval& entry) { return entry.identifier == identifier; });
    if (succeeded) {
        Logger::shared().info("Removed WKWebsiteDataStore for profile: " + identifier);
        if (waiting != pending.end()) {
            pending.erase(waiting);
            storePendingRemovals(pending);
            pendingRemovalsChanged_.emit();
        }
        return;
    }
    Logger::shared().error("Failed to remove WKWebsiteDataStore for profile: " + identifier);
    // The sign-in would otherwise survive unnoticed: keep the store for the next launch, when
    // no web view uses it any more.
    if (waiting == pending.end()) {
        pending.push_back({identifier, name});
        storePendingRemovals(pending);
        pendingRemovalsChanged_.emit();
    }
}

std::vector<ProfileManager::PendingRemoval> ProfileManager::pendingWebsiteDataRemovals() const {
    std::vector<PendingRemoval> pending;
    auto stored = defaults_.dataForKey(pendingRemovalsUserDefaultsKey);
    if (!stored || stored->empty()) return pending;
    auto json = nlohmann::json::parse(stored->begin(), stored->end(), nullptr, false);
    if (!json.is_array()) return pending;
    for (const auto& element : json) {
        if (!element.is_object()) continue;
        auto id = element.find("id");
        auto name = element.find("name");
        if (id == element.end() || !id->is_string()) continue;
        pending.push_back({id->get<std::string>(), name != element.end() && name->is_string()
                                                       ? name->get<std::string>()
                                                       : id->get<std::string>()});
    }
    return pending;
}

void ProfileManager::storePendingRemovals(const std::vector<PendingRemoval>& pending) {
    if (pending.empty()) {
        defaults_.remove(pendingRemovalsUserDefaultsKey);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : pending) list.push_back({{"id", entry.identifier}, {"name", entry.name}});
    std::string text;
    try {
        text = list.dump();
    } catch (const nlohmann::json::exception&) {
        return;
    }
    defaults_.setData(pendingRemovalsUserDefaultsKey, UserDefaults::Data(text.begin(), text.end()));
}

void ProfileManager::retryPendingWebsiteDataRemovals(const WebsiteDataRemover& remover) {
    for (const auto& entry : pendingWebsiteDataRemovals()) {
        // A profile that exists under that identifier keeps its data.
        if (profile(entry.identifier)) continue;
        Logger::shared().info("[ProfileManager] Retrying the removal of the website data of profile: " +
                              entry.identifier);
        removeWebsiteData(remover, entry.identifier, entry.name);
    }
}

void ProfileManager::setActiveProfileId(const std::string& id) {
    if (activeProfileId_ == id) return;
    activeProfileId_ = id;
    activeProfileIdChanged_.emit();
}

}  // namespace tavrin
