#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <regex>

#include <nlohmann/json.hpp>

#include "support/LogCapture.hpp"
#include "core/AppDirectories.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "core/UserDefaults.hpp"
#include "support/MainLoop.hpp"
#include "support/RemovalHold.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {

void PrintTo(const ProfileRecord& record, std::ostream* out) {
    *out << "{" << record.id << ", \"" << record.name << "\", \"" << record.iconName << "\", "
         << (record.isDefault ? "default" : "not default") << "}";
}

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::LogCapture;
using testing::TempXdg;
using namespace std::chrono_literals;

const std::regex canonicalUUID("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");

const std::string idA = "11111111-1111-4111-8111-111111111111";
const std::string idB = "22222222-2222-4222-8222-222222222222";
const std::string idC = "33333333-3333-4333-8333-333333333333";

json record(const std::string& id, const std::string& name, const std::string& icon, bool isDefault) {
    return json{{"id", id}, {"name", name}, {"iconName", icon}, {"isDefault", isDefault}};
}

UserDefaults::Data bytes(const std::string& text) { return UserDefaults::Data(text.begin(), text.end()); }

std::string text(const std::optional<UserDefaults::Data>& data) {
    return data ? std::string(data->begin(), data->end()) : std::string("<absent>");
}

// Counts the posts of one notification while it lives.
class PostCounter {
public:
    explicit PostCounter(const char* name)
        : token_(NotificationCenter::defaultCenter().observe(name, [this] { ++count; })) {}
    int count = 0;

private:
    ObserverToken token_;
};

class ProfileManagerTest : public ::testing::Test {
protected:
    TempXdg xdg;
    LogCapture logs;

    UserDefaults& defaults() { return UserDefaults::standard(); }
    void store(const json& list) { defaults().setData("profiles", bytes(list.dump())); }
    std::string storedText() { return text(defaults().dataForKey("profiles")); }
    json storedList() { return json::parse(storedText()); }
    // What a new launch would read from the file.
    std::vector<ProfileRecord> relaunch() {
        UserDefaults::resetStandardForTesting();
        testing::resetSharedProfiles();
        return testing::sharedProfiles().profiles();
    }
};

// ---- Launch ------------------------------------------------------------------------------

TEST_F(ProfileManagerTest, FirstLaunchMakesAndStoresTheDefaultProfile) {
    ASSERT_FALSE(defaults().contains("profiles"));
    auto& manager = testing::sharedProfiles();

    ASSERT_EQ(manager.profiles().size(), 1u);
    const ProfileRecord profile = manager.profiles().front();
    EXPECT_EQ(profile.name, "Default");
    EXPECT_EQ(profile.iconName, "person.fill");
    EXPECT_TRUE(profile.isDefault);
    EXPECT_TRUE(std::regex_match(profile.id, canonicalUUID)) << profile.id;
    EXPECT_EQ(manager.activeProfileId(), profile.id);
    EXPECT_EQ(manager.activeProfile(), profile);
    EXPECT_EQ(manager.defaultProfile(), profile);

    // Stored at once, as a compact JSON array of objects with exactly the four keys.
    const std::string stored = storedText();
    EXPECT_EQ(stored, json::array({record(profile.id, "Default", "person.fill", true)}).dump());
    EXPECT_EQ(stored.find(' '), std::string::npos);
    EXPECT_EQ(storedList()[0].size(), 4u);
    EXPECT_FALSE(defaults().contains("profiles.corrupt"));
    EXPECT_TRUE(logs.messages().empty());

    // The next launch keeps the same profile.
    const auto again = relaunch();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front(), profile);
}

TEST_F(ProfileManagerTest, TheListRoundTripsInOrder) {
    std::vector<ProfileRecord> before;
    {
        auto& manager = testing::sharedProfiles();
        manager.createProfile("Work", "briefcase.fill");
        manager.createProfile("Üni — ☕", "book");
        before = manager.profiles();
    }
    ASSERT_EQ(before.size(), 3u);
    EXPECT_TRUE(before[0].isDefault);
    EXPECT_EQ(before[1].name, "Work");
    EXPECT_EQ(before[2].name, "Üni — ☕");

    const auto after = relaunch();
    EXPECT_EQ(after, before);
    EXPECT_EQ(testing::sharedProfiles().activeProfileId(), before[0].id);
}

TEST_F(ProfileManagerTest, ALaunchStartsOnTheDefaultProfileWhereverItIs) {
    store(
        json::array({record(idA, "One", "a", false), record(idB, "Two", "b", true), record(idC, "Three", "c", false)}));
    auto& manager = testing::sharedProfiles();
    ASSERT_EQ(manager.profiles().size(), 3u);
    EXPECT_EQ(manager.activeProfileId(), idB);
    EXPECT_EQ(manager.defaultProfile().id, idB);
}

TEST_F(ProfileManagerTest, LowerCaseIdentifiersAreReadInCanonicalForm) {
    store(json::array({record("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee", "Default", "person.fill", true)}));
    EXPECT_EQ(testing::sharedProfiles().profiles().front().id, "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
}

TEST_F(ProfileManagerTest, AMalformedRecordAmongGoodOnesKeepsTheGoodOnes) {
    json broken = record(idB, "No icon", "x", false);
    broken.erase("iconName");
    const json list = json::array({record(idA, "Default", "person.fill", true), broken,
                                   record(idC, "Work", "briefcase", false), record("not-a-uuid", "Bad id", "x", false),
                                   json{{"id", idC}, {"name", 5}, {"iconName", "x"}, {"isDefault", false}}});
    store(list);
    const std::string original = list.dump();

    auto& manager = testing::sharedProfiles();
    ASSERT_EQ(manager.profiles().size(), 2u);
    EXPECT_EQ(manager.profiles()[0], (ProfileRecord{idA, "Default", "person.fill", true}));
    EXPECT_EQ(manager.profiles()[1], (ProfileRecord{idC, "Work", "briefcase", false}));
    EXPECT_EQ(manager.activeProfileId(), idA);

    // The original is kept aside, the good records are stored, and an error is logged.
    EXPECT_EQ(text(defaults().dataForKey("profiles.corrupt")), original);
    EXPECT_EQ(storedList(),
              json::array({record(idA, "Default", "person.fill", true), record(idC, "Work", "briefcase", false)}));
    EXPECT_TRUE(logs.contains("3", "profiles.corrupt"));
}

TEST_F(ProfileManagerTest, AMalformedDefaultRecordGivesANewDefaultProfileBeforeTheGoodOnes) {
    json broken = record(idA, "Default", "person.fill", true);
    broken["isDefault"] = "yes";
    store(json::array({broken, record(idB, "Work", "briefcase", false)}));

    auto& manager = testing::sharedProfiles();
    ASSERT_EQ(manager.profiles().size(), 2u);
    EXPECT_TRUE(manager.profiles()[0].isDefault);
    EXPECT_EQ(manager.profiles()[0].name, "Default");
    EXPECT_EQ(manager.profiles()[1].id, idB);
    EXPECT_EQ(manager.activeProfileId(), manager.profiles()[0].id);
    EXPECT_TRUE(defaults().contains("profiles.corrupt"));
}

TEST_F(ProfileManagerTest, ACorruptValueIsKeptAsideBeforeANewDefaultProfileIsMade) {
    defaults().setData("profiles", bytes("{not json at all"));
    auto& manager = testing::sharedProfiles();

    ASSERT_EQ(manager.profiles().size(), 1u);
    EXPECT_EQ(manager.profiles()[0].name, "Default");
    EXPECT_TRUE(manager.profiles()[0].isDefault);
    EXPECT_EQ(text(defaults().dataForKey("profiles.corrupt")), "{not json at all");
    EXPECT_EQ(storedList().size(), 1u);
    EXPECT_TRUE(logs.contains("3", "could not be read"));
}

TEST_F(ProfileManagerTest, AJsonValueThatIsNotAListIsKeptAside) {
    store(record(idA, "Default", "person.fill", true));
    auto& manager = testing::sharedProfiles();
    ASSERT_EQ(manager.profiles().size(), 1u);
    // The default the kept copy names is the default again (its data is the base folder's).
    EXPECT_EQ(manager.profiles()[0].id, idA);
    EXPECT_TRUE(manager.profiles()[0].isDefault);
    EXPECT_EQ(text(defaults().dataForKey("profiles.corrupt")), record(idA, "Default", "person.fill", true).dump());
}

TEST_F(ProfileManagerTest, AValueOfAnotherTypeIsKeptAside) {
    defaults().setString("profiles", "[{\"hand\": \"edited\"}]");
    auto& manager = testing::sharedProfiles();
    ASSERT_EQ(manager.profiles().size(), 1u);
    EXPECT_EQ(text(defaults().dataForKey("profiles.corrupt")), "[{\"hand\": \"edited\"}]");
    EXPECT_EQ(storedList().size(), 1u);
}

TEST_F(ProfileManagerTest, AnEmptyListMakesTheDefaultProfileWithoutComplaint) {
    store(json::array());
    auto& manager = testing::sharedProfiles();
    ASSERT_EQ(manager.profiles().size(), 1u);
    EXPECT_TRUE(manager.profiles()[0].isDefault);
    EXPECT_FALSE(defaults().contains("profiles.corrupt"));
    EXPECT_TRUE(logs.messages().empty());
}

// ---- Switch ------------------------------------------------------------------------------

TEST_F(ProfileManagerTest, SwitchHappensAfterTheCallAndPostsOnce) {
    auto& manager = testing::sharedProfiles();
    manager.createProfile("Work", "briefcase");
    const std::string defaultId = manager.defaultProfile().id;
    const std::string workId = manager.profiles()[1].id;
    PostCounter posts(notifications::activeProfileDidChange);
    int signalled = 0;
    manager.signalActiveProfileIdChanged().connect([&] { ++signalled; });

    manager.switchProfile(workId);
    EXPECT_EQ(manager.activeProfileId(), defaultId);
    EXPECT_EQ(posts.count, 0);

    ASSERT_TRUE(testing::runMainLoopUntil([&] { return posts.count > 0; }));
    EXPECT_EQ(manager.activeProfileId(), workId);
    EXPECT_EQ(manager.activeProfile().name, "Work");
    EXPECT_EQ(signalled, 1);
    testing::runMainLoopFor(50ms);
    EXPECT_EQ(posts.count, 1);
    // The active profile is never stored: the next launch starts on the default profile.
    relaunch();
    EXPECT_EQ(testing::sharedProfiles().activeProfileId(), defaultId);
}

TEST_F(ProfileManagerTest, SwitchingToTheActiveOrAnUnknownProfilePostsNothing) {
    auto& manager = testing::sharedProfiles();
    PostCounter posts(notifications::activeProfileDidChange);
    manager.switchProfile(manager.activeProfileId());
    manager.switchProfile(idA);
    testing::runMainLoopFor(50ms);
    EXPECT_EQ(posts.count, 0);
}

TEST_F(ProfileManagerTest, APendingSwitchDoesNothingOnceTheManagerIsGone) {
    auto& manager = testing::sharedProfiles();
    manager.createProfile("Work", "briefcase");
    PostCounter posts(notifications::activeProfileDidChange);
    manager.switchProfile(manager.profiles()[1].id);
    testing::resetSharedProfiles();
    testing::runMainLoopFor(50ms);
    EXPECT_EQ(posts.count, 0);
}

// ---- Create, update ----------------------------------------------------------------------

TEST_F(ProfileManagerTest, CreateMakesTheFolderButNoDatabaseAndDoesNotSwitch) {
    auto& manager = testing::sharedProfiles();
    const std::string activeBefore = manager.activeProfileId();
    int changes = 0;
    manager.signalProfilesChanged().connect([&] { ++changes; });

    manager.createProfile("  Spaced name ", "star");

    ASSERT_EQ(manager.profiles().size(), 2u);
    const ProfileRecord created = manager.profiles()[1];
    EXPECT_EQ(created.name, "  Spaced name ");
    EXPECT_EQ(created.iconName, "star");
    EXPECT_FALSE(created.isDefault);
    EXPECT_TRUE(std::regex_match(created.id, canonicalUUID));
    EXPECT_EQ(manager.activeProfileId(), activeBefore);
    EXPECT_EQ(changes, 1);

    const fs::path folder = xdg.appData() / "Profiles" / created.id;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_FALSE(fs::exists(folder / "db.sqlite"));
    EXPECT_EQ(manager.directoryForProfile(created.id), folder);
    EXPECT_EQ(manager.directoryForProfile(activeBefore), xdg.appData());

    EXPECT_EQ(storedList().size(), 2u);
    EXPECT_EQ(storedList()[1], record(created.id, "  Spaced name ", "star", false));
}

// A process that ends while a profile is being made (kill, power loss) must not leave a folder
// that no record names: the next launch would list it as a "Recovered profile" that the user
// was never told was made. And the folder is the user's own from the start, whatever the umask.
TEST_F(ProfileManagerTest, ANewProfilesFolderIsMadeOnlyOnceTheListNamesItAndForItsOwnerOnly) {
    const mode_t umaskBefore = ::umask(022);
    const fs::path profiles = AppDirectories::profilesDirectory();
    // Each write of the file, and the profile folders there were as it was written.
    std::vector<std::pair<std::string, std::vector<std::string>>> writes;
    UserDefaults store(xdg.appConfig() / "defaults.ini", [&](const fs::path& path, const std::string& content) {
        std::vector<std::string> folders;
        for (const auto& entry : fs::directory_iterator(profiles)) folders.push_back(entry.path().filename());
        writes.emplace_back(content, folders);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    });
    ProfileManager manager(store);
    writes.clear();

    ASSERT_TRUE(manager.createProfile("Work", "briefcase"));
    ::umask(umaskBefore);
    const std::string id = manager.profiles().back().id;
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes.front().second.empty()) << "the folder was there before the list named it";
    EXPECT_EQ(fs::status(profiles / id).permissions(), fs::perms::owner_all);
}

TEST_F(ProfileManagerTest, UpdateReplacesTheRecordAndStoresItWithoutPosting) {
    auto& manager = testing::sharedProfiles();
    manager.createProfile("Work", "briefcase");
    PostCounter posts(notifications::activeProfileDidChange);
    ProfileRecord changed = manager.profiles()[1];
    changed.name = "Office";
    changed.iconName = "building";
    manager.updateProfile(changed);
    EXPECT_EQ(manager.profiles()[1], changed);
    EXPECT_EQ(storedList()[1]["name"], "Office");

    manager.updateProfile(ProfileRecord{idA, "Unknown", "x", false});
    EXPECT_EQ(manager.profiles().size(), 2u);
    testing::runMainLoopFor(20ms);
    EXPECT_EQ(posts.count, 0);
}

TEST_F(ProfileManagerTest, AListThatCannotBeEncodedIsNotStored) {
    auto& manager = testing::sharedProfiles();
    const std::string before = storedText();
    // Not stored, so not made: memory holds only what the list on disk holds.
    EXPECT_FALSE(manager.createProfile(std::string("bad \xff utf-8"), "x"));
    EXPECT_EQ(manager.profiles().size(), 1u);
    EXPECT_FALSE(manager.saveError().empty());
    EXPECT_EQ(storedText(), before);
}

TEST_F(ProfileManagerTest, DataStoreIdentifiers) {
    auto& manager = testing::sharedProfiles();
    manager.createProfile("Work", "briefcase");
    EXPECT_FALSE(manager.dataStoreIdentifier(manager.defaultProfile().id).has_value());
    EXPECT_FALSE(manager.dataStoreIdentifier(idA).has_value());
    EXPECT_EQ(manager.dataStoreIdentifier(manager.profiles()[1].id), manager.profiles()[1].id);
}

// ---- Delete ------------------------------------------------------------------------------

class ProfileDeletionTest : public ProfileManagerTest {
protected:
    std::vector<std::string> closedWindows;
    std::vector<std::string> removedStores;
    bool removalSucceeds = true;

    ProfileManager& manager() { return testing::sharedProfiles(); }
    ProfileManager::DeletionServices services() {
        return {[this](const std::string& id) { closedWindows.push_back(id); },
                [this](const std::string& id, std::function<void(bool)> done) {
                    removedStores.push_back(id);
                    // WebKit answers later, on the main loop.
                    MainQueue::after(5ms, [done, ok = removalSucceeds] { done(ok); });
                }};
    }
};

TEST_F(ProfileDeletionTest, DeletingANonActiveProfileRemovesEverythingAndPostsNothing) {
    auto& m = manager();
    m.createProfile("Work", "briefcase");
    m.createProfile("Home", "house");
    const std::string workId = m.profiles()[1].id;
    const fs::path folder = xdg.appData() / "Profiles" / workId;
    const std::weak_ptr<DatabaseManager> database = DatabaseManager::forProfile(testing::sharedProfiles(), workId);
    ASSERT_TRUE(fs::exists(folder / "db.sqlite"));
    PostCounter posts(notifications::activeProfileDidChange);

    m.deleteProfile(workId, services());

    EXPECT_EQ(closedWindows, std::vector<std::string>{workId});
    EXPECT_TRUE(database.expired());  // no cached connection keeps the deleted file open
    EXPECT_FALSE(fs::exists(folder));
    ASSERT_EQ(m.profiles().size(), 2u);
    EXPECT_EQ(m.profiles()[1].name, "Home");
    EXPECT_EQ(storedList().size(), 2u);
    EXPECT_EQ(storedList()[1]["name"], "Home");
    // The website data goes after the call has returned.
    EXPECT_TRUE(removedStores.empty());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return logs.containsText("WKWebsiteDataStore for profile: " + workId); }));
    EXPECT_EQ(removedStores, std::vector<std::string>{workId});
    EXPECT_TRUE(logs.contains("6", "Removed WKWebsiteDataStore for profile: " + workId));
    EXPECT_EQ(posts.count, 0);
}

TEST_F(ProfileDeletionTest, AFailedWebsiteDataRemovalIsLoggedAsAnError) {
    removalSucceeds = false;
    auto& m = manager();
    m.createProfile("Work", "briefcase");
    const std::string workId = m.profiles()[1].id;
    m.deleteProfile(workId, services());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return logs.containsText("for profile: " + workId); }));
    EXPECT_TRUE(logs.contains("3", "Failed to remove WKWebsiteDataStore for profile: " + workId));
    EXPECT_FALSE(logs.containsText("Removed WKWebsiteDataStore"));
}

TEST_F(ProfileDeletionTest, AFailedRemovalIsKeptAndToldThenRetriedAtTheNextLaunchUntilItSucceeds) {
    removalSucceeds = false;
    auto& m = manager();
    m.createProfile("Work", "briefcase");
    m.createProfile("Home", "house");
    const std::string workId = m.profiles()[1].id;
    const std::string homeId = m.profiles()[2].id;
    int told = 0;
    m.signalPendingRemovalsChanged().connect([&] { ++told; });

    m.deleteProfile(workId, services());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return told == 1; }));
    EXPECT_EQ(m.pendingWebsiteDataRemovals(), (std::vector<ProfileManager::PendingRemoval>{{workId, "Work"}}));

    // The next launch tries again and fails again: still waiting, told once only.
    relaunch();
    removedStores.clear();
    auto& second = manager();
    second.signalPendingRemovalsChanged().connect([&] { ++told; });
    second.retryPendingWebsiteDataRemovals(services().removeWebsiteData);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return removedStores.size() == 1; }));
    testing::runMainLoopFor(30ms);
    EXPECT_EQ(removedStores, std::vector<std::string>{workId});
    EXPECT_EQ(second.pendingWebsiteDataRemovals().size(), 1u);
    EXPECT_EQ(told, 1);

    // Another failure joins the list; then a launch where removal works clears both.
    second.deleteProfile(homeId, services());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return second.pendingWebsiteDataRemovals().size() == 2; }));
    relaunch();
    removalSucceeds = true;
    removedStores.clear();
    auto& third = manager();
    third.retryPendingWebsiteDataRemovals(services().removeWebsiteData);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return third.pendingWebsiteDataRemovals().empty(); }));
    EXPECT_EQ(removedStores, (std::vector<std::string>{workId, homeId}));
    EXPECT_FALSE(defaults().contains(ProfileManager::pendingRemovalsUserDefaultsKey));
    EXPECT_TRUE(logs.contains("6", "Removed WKWebsiteDataStore for profile: " + homeId));
}

// The program ends (kill -9, power loss, logout) after the list without the profile was written
// and before its folder went: the next launch does not list the folder again, and its retry
// removes the whole folder, database and all, not only the website data. A folder that nothing
// says was deleted (lost with a damaged list) still comes back.
TEST_F(ProfileDeletionTest, ADeletionCutShortIsFinishedAtTheNextLaunchAndNeverRecovered) {
    auto& m = manager();
    m.createProfile("Work", "briefcase");
    const std::string workId = m.profiles()[1].id;
    const fs::path folder = xdg.appData() / "Profiles" / workId;
    DatabaseManager::forProfile(m, workId);
    fs::create_directories(folder / "WebsiteData");
    std::ofstream(folder / "WebsiteData" / "cookies.sqlite") << "sign-in";
    ASSERT_TRUE(fs::exists(folder / "db.sqlite"));
    // The process ends where the deletion closes the profile's windows, after the list write.
    auto endedThere = services();
    endedThere.closeWindows = [](const std::string&) { throw std::runtime_error("ended"); };
    EXPECT_THROW(m.deleteProfile(workId, endedThere), std::runtime_error);
    DatabaseManager::removeAllCachedForTesting();
    ASSERT_TRUE(fs::exists(folder / "db.sqlite"));
    fs::create_directories(xdg.appData() / "Profiles" / idC);

    std::vector<std::string> names;
    for (const auto& record : relaunch()) names.push_back(record.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Default", "Recovered profile"}));
    EXPECT_FALSE(manager().profile(workId).has_value());
    EXPECT_EQ(manager().profiles()[1].id, idC);
    EXPECT_EQ(manager().deletedProfiles(), (std::vector<ProfileManager::PendingRemoval>{{workId, "Work"}}));

    // The store removes only its website data; the rest of the folder goes all the same.
    manager().retryPendingWebsiteDataRemovals([this](const std::string& id, std::function<void(bool)> done) {
        removedStores.push_back(id);
        fs::remove_all(xdg.appData() / "Profiles" / id / "WebsiteData");
        done(true);
    });
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager().deletedProfiles().empty(); }));
    EXPECT_EQ(removedStores, std::vector<std::string>{workId});
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(defaults().contains(ProfileManager::deletedProfilesUserDefaultsKey));
    EXPECT_TRUE(manager().pendingWebsiteDataRemovals().empty());
    EXPECT_EQ(relaunch().size(), 2u);
}

// A removal that fails part way (something in the folder that cannot be removed) is told and
// kept for the next launch, which tries again until the whole folder is gone, and never lists
// the profile again meanwhile.
TEST_F(ProfileDeletionTest, APartlyFailedRemovalWaitsUntilTheWholeFolderIsGone) {
    auto& m = manager();
    m.createProfile("Work", "briefcase");
    const std::string workId = m.profiles()[1].id;
    const fs::path folder = xdg.appData() / "Profiles" / workId;
    DatabaseManager::forProfile(m, workId);
    testing::RemovalHold hold(folder);
    if (!hold.held()) GTEST_SKIP() << "this file system cannot keep a file from being removed";
    int told = 0;
    m.signalPendingRemovalsChanged().connect([&] { ++told; });

    m.deleteProfile(workId, services());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return told == 1; }));
    EXPECT_EQ(m.pendingWebsiteDataRemovals(), (std::vector<ProfileManager::PendingRemoval>{{workId, "Work"}}));
    EXPECT_TRUE(logs.containsText("Could not remove the folder of deleted profile " + workId));
    EXPECT_TRUE(fs::exists(folder));

    // Still held at the next launch: not listed, still waiting.
    EXPECT_EQ(relaunch().size(), 1u);
    removedStores.clear();
    manager().retryPendingWebsiteDataRemovals(services().removeWebsiteData);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return removedStores.size() == 1; }));
    testing::runMainLoopFor(30ms);
    EXPECT_EQ(manager().pendingWebsiteDataRemovals().size(), 1u);
    EXPECT_TRUE(fs::exists(folder));

    // Released: the launch after removes the rest, and nothing waits any more.
    hold.release();
    EXPECT_EQ(relaunch().size(), 1u);
    manager().retryPendingWebsiteDataRemovals(services().removeWebsiteData);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager().pendingWebsiteDataRemovals().empty(); }));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(manager().deletedProfiles().empty());
    EXPECT_EQ(relaunch().size(), 1u);
}

TEST_F(ProfileDeletionTest, ARetryNeverTouchesTheStoreOfAnExistingProfile) {
    auto& m = manager();
    m.createProfile("Work", "briefcase");
    const std::string workId = m.profiles()[1].id;
    // A list that names a live profile (hand-edited, or an identifier used again).
    defaults().setData(ProfileManager::pendingRemovalsUserDefaultsKey,
                       bytes(json::array({{{"id", workId}, {"name", "Work"}}}).dump()));
    m.retryPendingWebsiteDataRemovals(services().removeWebsiteData);
    testing::runMainLoopFor(30ms);
    EXPECT_TRUE(removedStores.empty());
}

TEST_F(ProfileDeletionTest, DeletingTheActiveProfileMakesTheDefaultActiveAndPostsOnce) {
    auto& m = manager();
    m.createProfile("Work", "briefcase");
    const std::string workId = m.profiles()[1].id;
    m.switchProfile(workId);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return m.activeProfileId() == workId; }));
    PostCounter posts(notifications::activeProfileDidChange);

    m.deleteProfile(workId, services());
    EXPECT_EQ(m.activeProfileId(), m.defaultProfile().id);
    EXPECT_EQ(posts.count, 1);
    testing::runMainLoopFor(50ms);
    EXPECT_EQ(posts.count, 1);
    EXPECT_EQ(m.profiles().size(), 1u);
}

TEST_F(ProfileDeletionTest, DeletingTheDefaultOrAnUnknownProfileChangesNothing) {
    auto& m = manager();
    m.createProfile("Work", "briefcase");
    const auto before = m.profiles();
    const std::string storedBefore = storedText();
    PostCounter posts(notifications::activeProfileDidChange);

    m.deleteProfile(m.defaultProfile().id, services());
    m.deleteProfile(idA, services());
    testing::runMainLoopFor(30ms);

    EXPECT_EQ(m.profiles(), before);
    EXPECT_EQ(storedText(), storedBefore);
    EXPECT_TRUE(closedWindows.empty());
    EXPECT_TRUE(removedStores.empty());
    EXPECT_EQ(posts.count, 0);
    EXPECT_TRUE(fs::exists(xdg.appData()));
}

TEST_F(ProfileDeletionTest, WithoutServicesDeletionStillRemovesTheRecordAndFolder) {
    auto& m = testing::sharedProfiles();
    m.createProfile("Work", "briefcase");
    const std::string workId = m.profiles()[1].id;
    m.deleteProfile(workId, {});
    testing::runMainLoopFor(20ms);
    EXPECT_EQ(m.profiles().size(), 1u);
    EXPECT_FALSE(fs::exists(xdg.appData() / "Profiles" / workId));
}

}  // namespace
}  // namespace tavrin
