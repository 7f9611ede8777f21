/*
 * Checks GeminiSettingsViewModel, which reads two boolean settings from UserDefaults and toggles
 * them. Only the upsell switch posts hideUltraUpsellDidChange on the NotificationCenter. The
 * fixture gives each test its own temporary XDG home and defaults file, and counts upsell posts
 * through an observer that lasts the whole test. The view model loads its values after
 * construction, one main-loop turn later, so tests spin the loop before reading them.
 */
#include <gtest/gtest.h>

#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"
#include "settings/GeminiSettingsViewModel.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

class GeminiSettingsViewModelTest : public ::testing::Test {
protected:
    testing::TempXdg home;
    UserDefaults defaults{home.appConfig() / "defaults.ini"};
    NotificationCenter notifications;
    int upsellPosts = 0;
    ObserverToken upsellObserver =
        notifications.observe(notifications::hideUltraUpsellDidChange, [this]() { ++upsellPosts; });
};

TEST_F(GeminiSettingsViewModelTest, ReadsTheStoredSwitchesOneTurnAfterItIsMade) {
    defaults.setBool(GeminiSettingsViewModel::hideUltraUpsellKey, true);
    GeminiSettingsViewModel viewModel(defaults, notifications);
    // Both switches read false right after construction, even though hideUltraUpsell is stored
    // true. The stored value appears only once the main loop has run.
    EXPECT_FALSE(viewModel.isHideUltraUpsell());
    EXPECT_FALSE(viewModel.isAutoDefaultToProEnabled());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return viewModel.isHideUltraUpsell(); }));
    EXPECT_FALSE(viewModel.isAutoDefaultToProEnabled());

    // A value written elsewhere reaches the next load.
    defaults.setBool(GeminiSettingsViewModel::autoDefaultToProKey, true);
    // loadSettings rereads the defaults at once, as the next line checks without spinning the
    // loop.
    viewModel.loadSettings();
    EXPECT_TRUE(viewModel.isAutoDefaultToProEnabled());
}

TEST_F(GeminiSettingsViewModelTest, HidingThePromptsPostsOnEveryChangeAndProPostsNothing) {
    GeminiSettingsViewModel viewModel(defaults, notifications);
    // The 20 ms spin lets the deferred initial load run before the toggles.
    testing::runMainLoopFor(std::chrono::milliseconds(20));

    viewModel.toggleAutoDefaultToPro();
    EXPECT_TRUE(viewModel.isAutoDefaultToProEnabled());
    EXPECT_TRUE(defaults.boolForKey("autoDefaultToPro"));
    EXPECT_EQ(upsellPosts, 0);

    // The value is stored before the post, so observers read the new one.
    bool storedWhenPosted = false;
    auto check = notifications.observe(notifications::hideUltraUpsellDidChange,
                                       [&]() { storedWhenPosted = defaults.boolForKey("hideUltraUpsell"); });
    viewModel.toggleHideUltraUpsell();
    EXPECT_TRUE(storedWhenPosted);
    EXPECT_TRUE(viewModel.isHideUltraUpsell());
    viewModel.toggleHideUltraUpsell();
    EXPECT_FALSE(defaults.boolForKey("hideUltraUpsell"));
    // After toggling back, the key is stored as false rather than removed.
    EXPECT_TRUE(defaults.contains("hideUltraUpsell"));
    // Two upsell toggles give two posts, and the Pro toggle added none.
    EXPECT_EQ(upsellPosts, 2);
}

}  // namespace
}  // namespace tavrin
