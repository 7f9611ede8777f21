/*
 * Checks GeneralSettingsViewModel, which covers a launch-at-login switch backed by an autostart
 * desktop entry, the update manager's state and version text, and the floating window mode
 * setting. The fixture builds real collaborators in a temporary XDG home. These are a
 * LaunchAtLoginManager for a fixed executable path and an UpdateManager whose feed checker asks a
 * local FeedServer; its presenter callback counts finished checks in presented. Tests spin the
 * main loop because the view model copies some state later, on a delay. The last test checks the
 * static versionText and relativeTimeText formatting without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/BuildConfig.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"
#include "platform/autostart/LaunchAtLoginManager.hpp"
#include "platform/updates/UpdateManager.hpp"
#include "settings/GeneralSettingsViewModel.hpp"
#include "settings/RelativeTimeText.hpp"
#include "support/FeedServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

class GeneralSettingsViewModelTest : public ::testing::Test {
protected:
    testing::TempXdg home;
    UserDefaults defaults{home.appConfig() / "defaults.ini"};
    NotificationCenter notifications;
    testing::FeedServer feed;
    LaunchAtLoginManager loginItem{std::nullopt, "/usr/bin/tavrin"};
    int presented = 0;
    UpdateManager updates{
        &defaults,
        std::make_unique<UpdateFeedChecker>(feed.url(), build::version, testing::FeedServer::loopbackOrHttps()),
        [this](const UpdateCheckResult&, bool) { ++presented; }};
    // This is where the login item's autostart file is expected under the temporary config home.
    std::filesystem::path entry() const { return home.configHome() / "autostart" / "org.tavrin.Tavrin.desktop"; }
};

TEST_F(GeneralSettingsViewModelTest, TheLoginSwitchFollowsTheAutostartEntryAfterEachToggle) {
    GeneralSettingsViewModel viewModel(loginItem, updates, defaults, notifications);
    testing::runMainLoopFor(50ms);
    EXPECT_FALSE(viewModel.isLaunchAtLoginEnabled());

    viewModel.toggleLaunchAtLogin();
    // Unmoved at first; the copy is taken 0.3 seconds later, from what the entry says.
    EXPECT_FALSE(viewModel.isLaunchAtLoginEnabled());
    // 100 ms is shorter than the delay, so the file already exists while the copied value is still
    // old.
    testing::runMainLoopFor(100ms);
    EXPECT_TRUE(std::filesystem::exists(entry()));
    EXPECT_FALSE(viewModel.isLaunchAtLoginEnabled());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return viewModel.isLaunchAtLoginEnabled(); }, 2s));

    viewModel.toggleLaunchAtLogin();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !viewModel.isLaunchAtLoginEnabled(); }, 2s));
    EXPECT_FALSE(std::filesystem::exists(entry()));

    // An entry written while the pane is closed shows at the next load.
    loginItem.toggle();
    GeneralSettingsViewModel reopened(loginItem, updates, defaults, notifications);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return reopened.isLaunchAtLoginEnabled(); }, 2s));
}

TEST_F(GeneralSettingsViewModelTest, UpdateStatesFollowTheUpdater) {
    // The local feed answers the update check with this JSON.
    feed.body = R"({"version": "0.0.1", "releasePage": "https://example.org/tavrin"})";
    GeneralSettingsViewModel viewModel(loginItem, updates, defaults, notifications);
    int changes = 0;
    viewModel.signalChanged().connect([&]() { ++changes; });
    // The bare text has no check date: "v", then the version, then the build number in
    // parentheses.
    const std::string bare = std::string("v") + build::version + " (" + build::buildNumber + ")";

    // Until the updater runs, no check can start and no date shows.
    EXPECT_FALSE(viewModel.canCheckForUpdates());
    EXPECT_EQ(viewModel.versionText(), bare);
    EXPECT_TRUE(viewModel.automaticallyChecksForUpdates());

    updates.startUpdater();
    // Checks are possible once the updater has started, but not while a check runs. presented
    // rises to 1 when the check completes.
    EXPECT_TRUE(viewModel.canCheckForUpdates());
    viewModel.checkForUpdates();
    EXPECT_FALSE(viewModel.canCheckForUpdates());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return presented == 1; }, 30s));
    EXPECT_TRUE(viewModel.canCheckForUpdates());
    EXPECT_GT(changes, 0);
    // Passing a "now" five minutes after the last check adds " · Checked 5 min. ago", joined by a
    // middle dot (U+00B7).
    EXPECT_EQ(viewModel.versionText(*updates.lastUpdateCheckDate() + 5min), bare + " \u00B7 Checked 5 min. ago");

    // The switch writes only the updater's own setting.
    viewModel.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(updates.automaticallyChecksForUpdates());
    // Turning automatic checks off also leaves no check scheduled.
    EXPECT_FALSE(updates.hasScheduledCheck());
    EXPECT_FALSE(viewModel.automaticallyChecksForUpdates());
}

TEST_F(GeneralSettingsViewModelTest, TheWindowModeIsStoredAndAnnounced) {
    int posts = 0;
    auto observer = notifications.observe(notifications::windowModeDidChange, [&]() {
        ++posts;
        // Stored before it is announced: off, then on again.
        EXPECT_EQ(defaults.boolForKey("useFloatingWindowMode"), posts % 2 == 0);
    });
    // The value is stored as true before construction, so the view model's load picks it up.
    defaults.setBool("useFloatingWindowMode", true);
    GeneralSettingsViewModel viewModel(loginItem, updates, defaults, notifications);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return viewModel.isFloatingWindowMode(); }));
    viewModel.toggleWindowMode();
    EXPECT_FALSE(viewModel.isFloatingWindowMode());
    EXPECT_FALSE(defaults.boolForKey("useFloatingWindowMode"));
    viewModel.toggleWindowMode();
    EXPECT_TRUE(defaults.boolForKey("useFloatingWindowMode"));
    EXPECT_EQ(posts, 2);
}

TEST(GeneralSettingsVersionTextTest, MissingValuesReadUnknownAndTheLastCheckIsRelative) {
    const auto now = Clock::now();
    // A missing version or build reads "Unknown". An empty build string also reads "Unknown", as
    // the next case shows.
    EXPECT_EQ(GeneralSettingsViewModel::versionText(std::nullopt, std::nullopt, std::nullopt, now),
              "vUnknown (Unknown)");
    EXPECT_EQ(GeneralSettingsViewModel::versionText("1.2", "45", std::nullopt, now), "v1.2 (45)");
    EXPECT_EQ(GeneralSettingsViewModel::versionText("1.2", "", now - 2h, now),
              "v1.2 (Unknown) \u00B7 Checked 2 hr. ago");

    // These cases cover the unit boundaries. 59 s stays in seconds, 60 s becomes 1 min., 90 min
    // rounds down to 1 hr., 31 days is 1 mo., 800 days is 2 yr., and a negative offset (a future
    // time) reads "in 3 min.".
    const std::pair<Clock::duration, const char*> table[] = {
        {0s, "0 sec. ago"},       {59s, "59 sec. ago"}, {60s, "1 min. ago"},    {90min, "1 hr. ago"},
        {24h, "1 day ago"},       {72h, "3 days ago"},  {24h * 7, "1 wk. ago"}, {24h * 31, "1 mo. ago"},
        {24h * 800, "2 yr. ago"}, {-3min, "in 3 min."},
    };
    for (const auto& [ago, text] : table) EXPECT_EQ(relativeTimeText(now - ago, now), text);
}

}  // namespace
}  // namespace tavrin
