/*
 * Checks that settings and profile changes are refused when the settings file cannot be written.
 * The fixture gives UserDefaults a writer that throws while `diskFull` is set, and otherwise
 * creates the folder and rewrites the file. reread opens the same file again with the default
 * writer, the way a new launch would. Each change is made first on a full disk, where it must not
 * show in memory, in the file or in notifications. It is then made again with room, where it must
 * succeed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"
#include "settings/GeminiSettingsViewModel.hpp"
#include "settings/PermissionService.hpp"
#include "settings/PermissionsSettingsViewModel.hpp"
#include "settings/ProfileFormViewModel.hpp"
#include "storage/ProfileManager.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every permission reads as granted, so the pane has nothing to ask while its opt-out flags are
// tested.
class GrantedPermissions : public PermissionService {
public:
    bool isAccessibilityTrusted() override { return true; }
    bool isMicrophoneAuthorized() override { return true; }
    bool requestAccessibilityPermission() override { return true; }
    void requestMicrophonePermission(std::function<void(bool)> done) override { done(true); }
    void openMicrophoneSettings() override {}
};

// A settings file on a disk that can fill up.
class SettingsSaveFailureTest : public ::testing::Test {
protected:
    testing::TempXdg home;
    bool diskFull = false;
    fs::path file = home.appConfig() / "defaults.ini";
    // Throws before touching the file while the disk is full; otherwise it writes the whole
    // content, truncating what was there.
    UserDefaults defaults{file, [this](const fs::path& path, const std::string& content) {
                              if (diskFull) throw std::runtime_error("No space left on device");
                              fs::create_directories(path.parent_path());
                              std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
                          }};
    // What a restart would read.
    UserDefaults reread() const { return UserDefaults(file); }
};

// Every switch of the settings panes: a change that cannot be saved is not made, not even in
// memory, and nothing is announced as if it were.
TEST_F(SettingsSaveFailureTest, ASwitchThatCannotBeSavedStaysWhereTheFileHasIt) {
    NotificationCenter notifications;
    int upsellPosts = 0;
    // Counts posts of the Ultra upsell change, which should come only from a toggle that was
    // actually saved.
    auto upsell = notifications.observe(notifications::hideUltraUpsellDidChange, [&] { ++upsellPosts; });
    GeminiSettingsViewModel gemini(defaults, notifications);
    GrantedPermissions permissions;
    PermissionsSettingsViewModel permissionsPane(permissions, defaults, false);
    // Lets the work the panes queue when created run before the disk is made full.
    testing::runMainLoopFor(20ms);
    struct Case {
        const char* name;
        const char* key;
        std::function<void()> flip;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"Auto-Default to Pro", GeminiSettingsViewModel::autoDefaultToProKey, [&] { gemini.toggleAutoDefaultToPro(); },
         [&] { return gemini.isAutoDefaultToProEnabled(); }},
        {"Hide Ultra Upgrade Prompts", GeminiSettingsViewModel::hideUltraUpsellKey,
         [&] { gemini.toggleHideUltraUpsell(); }, [&] { return gemini.isHideUltraUpsell(); }},
        {"Accessibility opt-out", PermissionsSettingsViewModel::accessibilityOptOutKey,
         [&] { permissionsPane.setAccessibilityOptedOut(true); },
         [&] { return permissionsPane.isAccessibilityOptedOut(); }},
        {"Microphone opt-out", PermissionsSettingsViewModel::microphoneOptOutKey,
         [&] { permissionsPane.setMicrophoneOptedOut(true); }, [&] { return permissionsPane.isMicrophoneOptedOut(); }},
    };
    diskFull = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each flip would turn its flag from false to true, so every check after a failed save
        // expects false.
        c.flip();
        EXPECT_FALSE(c.shown());
        EXPECT_FALSE(defaults.boolForKey(c.key));
        EXPECT_FALSE(reread().boolForKey(c.key));
    }
    // No failed toggle posts the upsell change.
    EXPECT_EQ(upsellPosts, 0);

    diskFull = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.flip();
        EXPECT_TRUE(c.shown());
        EXPECT_TRUE(reread().boolForKey(c.key));
    }
    // Only the Hide Ultra toggle posts, and it posts once, after its successful save.
    EXPECT_EQ(upsellPosts, 1);
}

// A profile created or renamed on a full disk is not made: the sheet says why, and neither
// the list in memory nor the one a restart reads holds it.
TEST_F(SettingsSaveFailureTest, AProfileChangeThatCannotBeSavedIsRefusedWithTheReason) {
    // Work is created while there is room, so later failures apply to an existing profile.
    ProfileManager manager(defaults);
    ASSERT_TRUE(manager.createProfile("Work", "briefcase.fill"));
    const ProfileRecord work = manager.profiles().back();
    int listChanges = 0;
    manager.signalProfilesChanged().connect([&] { ++listChanges; });
    diskFull = true;

    ProfileFormViewModel create(manager);
    create.setName("Travel");
    EXPECT_FALSE(create.confirm());
    // The error text is the fixed prefix followed by the message of the writer's exception.
    EXPECT_EQ(create.errorText(), "Could not save settings: No space left on device");
    // Nor is its folder left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(manager.directoryForProfile(work.id).parent_path()),
                            fs::directory_iterator()),
              1);

    ProfileFormViewModel edit(manager, work);
    edit.setName("Office");
    EXPECT_FALSE(edit.confirm());
    EXPECT_EQ(edit.errorText(), "Could not save settings: No space left on device");

    // Delete is refused as well when the save fails, and the profile's directory is left on disk.
    ProfileManager::DeletionServices nothing;
    EXPECT_FALSE(manager.deleteProfile(work.id, nothing));
    EXPECT_TRUE(fs::exists(manager.directoryForProfile(work.id)));

    EXPECT_EQ(manager.profiles().size(), 2u);
    EXPECT_EQ(manager.profiles().back(), work);
    // A refused change does not fire the list signal.
    EXPECT_EQ(listChanges, 0);
    auto restarted = reread();
    // A fresh manager over the reread file sees Work unchanged, so nothing failed was written.
    ProfileManager afterRestart(restarted);
    ASSERT_EQ(afterRestart.profiles().size(), 2u);
    EXPECT_EQ(afterRestart.profiles().back().name, "Work");

    // With room again the same sheet saves, and its reason goes.
    diskFull = false;
    // The same form, confirmed again once there is room, saves and clears its error text.
    EXPECT_TRUE(edit.confirm());
    EXPECT_TRUE(edit.errorText().empty());
    EXPECT_EQ(manager.profiles().back().name, "Office");
}

}  // namespace
}  // namespace tavrin
