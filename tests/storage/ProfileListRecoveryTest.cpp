#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/UserDefaults.hpp"
#include "core/AppDirectories.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string idA = "11111111-1111-4111-8111-111111111111";
const std::string idB = "22222222-2222-4222-8222-222222222222";
const std::string idC = "33333333-3333-4333-8333-333333333333";

json record(const std::string& id, const std::string& name, bool isDefault) {
    return json{{"id", id}, {"name", name}, {"iconName", "briefcase"}, {"isDefault", isDefault}};
}

std::string text(const std::optional<UserDefaults::Data>& data) {
    return data ? std::string(data->begin(), data->end()) : std::string("<absent>");
}

class ProfileListRecoveryTest : public ::testing::Test {
protected:
    testing::TempXdg xdg;
    testing::LogCapture logs;

    UserDefaults& defaults() { return UserDefaults::standard(); }
    void storeText(const std::string& value) {
        defaults().setData("profiles", UserDefaults::Data(value.begin(), value.end()));
    }
    // Profile folders made by an earlier run (each holds that profile's database).
    void makeFolders(std::initializer_list<std::string> ids) {
        for (const auto& id : ids) fs::create_directories(AppDirectories::profilesDirectory() / id);
    }
    const std::vector<ProfileRecord>& launch() {
        UserDefaults::resetStandardForTesting();
        testing::resetSharedProfiles();
        return testing::sharedProfiles().profiles();
    }
    std::vector<std::string> names(const std::vector<ProfileRecord>& list) {
        std::vector<std::string> result;
        for (const auto& r : list) result.push_back(r.name + (r.isDefault ? "*" : ""));
        return result;
    }
};

TEST_F(ProfileListRecoveryTest, EveryDamagedCopyIsKeptUnderItsOwnKey) {
    storeText("[{first damage");
    launch();
    storeText("[{second damage");
    launch();
    storeText("[{third damage");
    launch();
    EXPECT_EQ(text(defaults().dataForKey("profiles.corrupt")), "[{first damage");
    EXPECT_EQ(text(defaults().dataForKey("profiles.corrupt.1")), "[{second damage");
    EXPECT_EQ(text(defaults().dataForKey("profiles.corrupt.2")), "[{third damage");
}

TEST_F(ProfileListRecoveryTest, ACutOrNulDamagedListKeepsEveryWholeRecordAndListsItsFoldersAgain) {
    makeFolders({idB, idC});
    const std::string whole =
        json::array({record(idA, "Default", true), record(idB, "Work", false), record(idC, "Travel", false)}).dump();
    struct Case {
        const char* name;
        std::string stored;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Cut inside the last record: its folder comes back, its name lost with the cut.
        {"cut", whole.substr(0, whole.size() - 20), {"Default*", "Work", "Recovered profile"}},
        {"nul",
         std::string(whole).replace(whole.find("Travel") - 9, 1, std::string(1, '\0')),
         {"Default*", "Work", "Recovered profile"}},
    };
    for (const auto& c : cases) {
        storeText(c.stored);
        const auto& list = launch();
        EXPECT_EQ(names(list), c.expected) << c.name;
        ASSERT_EQ(list.size(), 3u) << c.name;
        EXPECT_EQ(list[0].id, idA) << c.name;
        EXPECT_EQ(list[1].id, idB) << c.name;
        EXPECT_EQ(list[2].id, idC) << c.name;
        // What was rebuilt is stored, so the next launch reads it whole.
        EXPECT_EQ(names(launch()), c.expected) << c.name;
    }
}

TEST_F(ProfileListRecoveryTest, AFolderLostToEarlierDamageComesBackWithItsName) {
    // An earlier launch kept the damaged list aside and went on with a new default only.
    makeFolders({idB, idC});
    const std::string damaged = "[" + record(idA, "Default", true).dump() + "," + record(idB, "Work", false).dump();
    defaults().setData("profiles.corrupt", UserDefaults::Data(damaged.begin(), damaged.end()));
    storeText(json::array({record(idA, "Default", true)}).dump());
    // A folder named by something that is not a profile id is left alone.
    fs::create_directories(AppDirectories::profilesDirectory() / "notes");
    fs::create_directories(AppDirectories::profilesDirectory() / "33333333-3333-4333-8333-33333333333z");

    const auto& list = launch();
    EXPECT_EQ(names(list), (std::vector<std::string>{"Default*", "Work", "Recovered profile"}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], (ProfileRecord{idB, "Work", "briefcase", false}));
    EXPECT_EQ(list[2].id, idC);
    EXPECT_TRUE(logs.containsText(idC));
    EXPECT_EQ(names(launch()), (std::vector<std::string>{"Default*", "Work", "Recovered profile"}));
}

TEST_F(ProfileListRecoveryTest, AListWithoutADefaultGetsTheBaseFolderProfileBack) {
    makeFolders({idB});
    storeText(json::array({record(idB, "Work", false)}).dump());
    const auto list = launch();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].isDefault);
    EXPECT_EQ(list[1].id, idB);
    auto& again = testing::sharedProfiles();
    EXPECT_EQ(again.directoryForProfile(again.activeProfileId()), AppDirectories::baseDirectory());
    EXPECT_EQ(again.directoryForProfile(idB), AppDirectories::profilesDirectory() / idB);
}

// The default lost its flag (or its record) while its database is still in the base folder:
// that data gets its default back, and no second, empty "Default" appears beside it.
TEST_F(ProfileListRecoveryTest, ALostDefaultIsRecoveredOntoItsOwnData) {
    struct Case {
        const char* name;
        std::string stored;
        // Kept aside by an earlier launch, when the list was damaged.
        std::string keptAside;
        std::vector<std::string> expected;
        std::string defaultId;
    };
    const Case cases[] = {
        {"flag lost",
         json::array({record(idA, "Default", false), record(idB, "Work", false)}).dump(),
         "",
         {"Default*", "Work"},
         idA},
        // Another profile's folder is gone too: still the default's own record, not a second
        // "Default" beside it.
        {"flag lost, another profile without its folder",
         json::array({record(idA, "Default", false), record(idB, "Work", false), record(idC, "Travel", false)})
             .dump(),
         "",
         {"Default*", "Work", "Travel"},
         idA},
        {"flag lost, stored after a profile without its folder",
         json::array({record(idC, "Travel", false), record(idA, "Default", false), record(idB, "Work", false)})
             .dump(),
         "",
         {"Default*", "Travel", "Work"},
         idA},
        {"record lost, named by the damaged copy",
         json::array({record(idB, "Work", false)}).dump(),
         "[" + record(idA, "Default", true).dump() + ",{\"id\": cut",
         {"Default*", "Work"},
         idA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempXdg home;
        makeFolders({idB});
        // The default's own database, in the base folder.
        std::ofstream(AppDirectories::baseDirectory() / "db.sqlite") << "";
        if (!c.keptAside.empty()) {
            defaults().setData("profiles.corrupt", UserDefaults::Data(c.keptAside.begin(), c.keptAside.end()));
        }
        storeText(c.stored);
        const auto& list = launch();
        EXPECT_EQ(names(list), c.expected);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list[0].id, c.defaultId);
        auto& manager = testing::sharedProfiles();
        EXPECT_EQ(manager.directoryForProfile(manager.activeProfileId()), AppDirectories::baseDirectory());
        EXPECT_FALSE(fs::exists(AppDirectories::profilesDirectory() / idA));
        EXPECT_EQ(names(launch()), c.expected);
    }
}

// A deleted profile whose website data could not be removed leaves its folder behind; the next
// launch retries the removal and never lists the profile again (its sign-in would come back).
TEST_F(ProfileListRecoveryTest, AProfileWaitingForItsDataToBeRemovedIsNeverRecovered) {
    storeText(json::array({record(idA, "Default", true)}).dump());
    makeFolders({idB, idC});
    fs::create_directories(AppDirectories::profilesDirectory() / idB / "WebsiteData");
    const std::string pending = json::array({{{"id", idB}, {"name", "Work"}}}).dump();
    defaults().setData(ProfileManager::pendingRemovalsUserDefaultsKey,
                       UserDefaults::Data(pending.begin(), pending.end()));

    const auto& list = launch();
    EXPECT_EQ(names(list), (std::vector<std::string>{"Default*", "Recovered profile"}));
    EXPECT_FALSE(testing::sharedProfiles().profile(idB).has_value());
    std::vector<std::string> retried;
    testing::sharedProfiles().retryPendingWebsiteDataRemovals(
        [&](const std::string& id, std::function<void(bool)> done) {
            retried.push_back(id);
            done(true);
        });
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !retried.empty(); }));
    EXPECT_EQ(retried, std::vector<std::string>{idB});
}

TEST_F(ProfileListRecoveryTest, ARepeatedIdentifierIsDroppedSoNoTwoProfilesShareADatabase) {
    storeText(json::array({record(idA, "Default", true), record(idB, "Work", false), record(idB, "Copy", false),
                           record(idC, "Second default", true)})
                  .dump());
    const auto& list = launch();
    EXPECT_EQ(names(list), (std::vector<std::string>{"Default*", "Work", "Second default"}));
    auto& manager = testing::sharedProfiles();
    EXPECT_NE(manager.directoryForProfile(idC), manager.directoryForProfile(idA));
    EXPECT_TRUE(logs.containsText("Dropped a second record of profile " + idB));
    EXPECT_TRUE(defaults().contains("profiles.corrupt"));
}

}  // namespace
}  // namespace tavrin
