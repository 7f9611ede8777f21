#include "storage/ProfileManager.hpp"

#include <memory>
#include <system_error>

#include <nlohmann/json.hpp>

#include "storage/AppDirectories.hpp"
#include "storage/Logger.hpp"
#include "storage/NotificationCenter.hpp"
#include "storage/NotificationNames.hpp"
#include "storage/UserDefaults.hpp"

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
    bool droppedSomething = false;
    if (stored && !stored->empty()) {
        auto json = nlohmann::json::parse(stored->begin(), stored->end(), nullptr, false);
        if (json.is_array()) {
            for (const auto& element : json) {
                if (auto record = ProfileRecord::fromJSON(element)) {
                    profiles_.push_back(*record);
                } else {
                    droppedSomething = true;
                }
            }
        } else {
            droppedSomething = true;
        }
    }
    if (droppedSomething) {
        // Keep what could not be read, so a later version (or a person) can still recover it.
        defaults_.setData(corruptUserDefaultsKey, *stored);
        if (profiles_.empty()) {
            Logger::shared().error("Stored profile list could not be read; kept it under \"profiles.corrupt\" "
                                   "and started with a new default profile");
        } else {
            Logger::shared().error("Skipped unreadable records in the stored profile list; kept the original "
                                   "under \"profiles.corrupt\"");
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

void ProfileManager::deleteProfile(const std::string& id) {
    auto record = profile(id);
    if (!record || record->isDefault) return;

    closeWindows(id);
    if (databaseCacheDropper_) databaseCacheDropper_(id);

    std::error_code ignored;
    std::filesystem::remove_all(AppDirectories::profilesDirectory() / id, ignored);

    if (auto storeId = dataStoreIdentifier(id); storeId && websiteDataRemover_) {
        auto remover = websiteDataRemover_;
        std::string name = record->name;
        std::string identifier = *storeId;
        MainQueue::async([remover, name, identifier]() {
            remover(identifier, [name](bool succeeded) {
                if (succeeded) {
                    Logger::shared().info("Removed website data store for profile: " + name);
                } else {
                    Logger::shared().error("Failed to remove website data store for profile: " + name);
                }
            });
        });
    }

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
    std::string text = list.dump();
    defaults_.setData(userDefaultsKey, UserDefaults::Data(text.begin(), text.end()));
}

void ProfileManager::closeWindows(const std::string& id) {
    if (windowCloser_) windowCloser_(id);
}

void ProfileManager::setActiveProfileId(const std::string& id) {
    if (activeProfileId_ == id) return;
    activeProfileId_ = id;
    activeProfileIdChanged_.emit();
}

}  // namespace tavrin
