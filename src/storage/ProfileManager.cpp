#include "storage/ProfileManager.hpp"

#include <algorithm>
#include <memory>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/AppDirectories.hpp"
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
    // What could not be read, kept aside under "profiles.corrupt" before anything is stored.
    std::optional<UserDefaults::Data> unreadable;
    if (stored && !stored->empty()) {
        auto json = nlohmann::json::parse(stored->begin(), stored->end(), nullptr, false);
        bool droppedSomething = !json.is_array();
        if (json.is_array()) {
            for (const auto& element : json) {
                if (auto record = ProfileRecord::fromJSON(element)) {
                    profiles_.push_back(*record);
                } else {
                    droppedSomething = true;
                }
            }
        }
        if (droppedSomething) unreadable = *stored;
    } else if (!stored && defaults_.contains(userDefaultsKey)) {
        // A value of another type (hand-edited or written by something else): keep its text.
        const std::string text = defaults_.stringForKey(userDefaultsKey);
        unreadable = UserDefaults::Data(text.begin(), text.end());
    }

    if (unreadable) {
        // Keep what could not be read, so a later version (or a person) can still recover it.
        defaults_.setData(corruptUserDefaultsKey, *unreadable);
        if (profiles_.empty()) {
            Logger::shared().error("[ProfileManager] Stored profile list could not be read; kept it under \"" +
                                   std::string(corruptUserDefaultsKey) + "\" and started with a new default profile");
        } else {
            Logger::shared().error(
                "[ProfileManager] Skipped unreadable records in the stored profile list; kept "
                "the original under \"" +
                std::string(corruptUserDefaultsKey) + "\"");
            // When the default profile's record was among them, a new default profile gives the
            // base folder's database and the default website data back to the user.
            const bool hasDefault =
                std::any_of(profiles_.begin(), profiles_.end(), [](const ProfileRecord& r) { return r.isDefault; });
            if (!hasDefault) profiles_.insert(profiles_.begin(), makeDefaultProfile());
        }
    }
    if (profiles_.empty()) profiles_.push_back(makeDefaultProfile());
    activeProfileId_ = defaultProfile().id;
    save();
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

void ProfileManager::createProfile(const std::string& name, const std::string& iconName) {
    ProfileRecord record{makeUUID(), name, iconName, false};
    std::error_code ignored;
    std::filesystem::create_directories(AppDirectories::profilesDirectory() / record.id, ignored);
    profiles_.push_back(record);
    profilesChanged_.emit();
    save();
}

void ProfileManager::updateProfile(const ProfileRecord& record) {
    for (auto& existing : profiles_) {
        if (existing.id == record.id) {
            existing = record;
            profilesChanged_.emit();
            save();
            return;
        }
    }
}

void ProfileManager::deleteProfile(std::string id) {
    auto record = profile(id);
    if (!record || record->isDefault) return;

    closeWindows(id);
    if (databaseCacheDropper_) databaseCacheDropper_(id);

    std::error_code ignored;
    std::filesystem::remove_all(AppDirectories::profilesDirectory() / id, ignored);

    if (auto storeId = dataStoreIdentifier(id)) removeWebsiteData(*storeId, record->name);

    std::erase_if(profiles_, [&](const ProfileRecord& r) { return r.id == id; });
    profilesChanged_.emit();

    if (activeProfileId_ == id) {
        setActiveProfileId(defaultProfile().id);
        NotificationCenter::defaultCenter().post(notifications::activeProfileDidChange);
    }
    save();
}

void ProfileManager::switchProfile(const std::string& id) {
    if (!profile(id) || id == activeProfileId_) return;
    MainQueue::async(lifetime_.wrap([this, id]() {
        setActiveProfileId(id);
        NotificationCenter::defaultCenter().post(notifications::activeProfileDidChange);
    }));
}

std::optional<std::string> ProfileManager::dataStoreIdentifier(const std::string& id) const {
    auto record = profile(id);
    if (!record || record->isDefault) return std::nullopt;
    return record->id;
}

void ProfileManager::save() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& record : profiles_) list.push_back(record.toJSON());
    std::string text;
    try {
        text = list.dump();
    } catch (const nlohmann::json::exception&) {
        // A name that is not valid UTF-8: nothing is stored and nothing is reported.
        return;
    }
    defaults_.setData(userDefaultsKey, UserDefaults::Data(text.begin(), text.end()));
}

void ProfileManager::closeWindows(const std::string& id) {
    if (windowCloser_) windowCloser_(id);
}

void ProfileManager::removeWebsiteData(const std::string& identifier, const std::string& name) {
    if (!websiteDataRemover_) return;
    auto remover = websiteDataRemover_;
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
        Logger::shared().info("Removed WKWebsiteDataStore for profile: " + name);
        if (waiting != pending.end()) {
            pending.erase(waiting);
            storePendingRemovals(pending);
            pendingRemovalsChanged_.emit();
        }
        return;
    }
    Logger::shared().error("Failed to remove WKWebsiteDataStore for profile: " + name);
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

void ProfileManager::retryPendingWebsiteDataRemovals() {
    for (const auto& entry : pendingWebsiteDataRemovals()) {
        // A profile that exists under that identifier keeps its data.
        if (profile(entry.identifier)) continue;
        Logger::shared().info("[ProfileManager] Retrying the removal of the website data of profile: " + entry.name);
        removeWebsiteData(entry.identifier, entry.name);
    }
}

void ProfileManager::setActiveProfileId(const std::string& id) {
    if (activeProfileId_ == id) return;
    activeProfileId_ = id;
    activeProfileIdChanged_.emit();
}

}  // namespace tavrin
