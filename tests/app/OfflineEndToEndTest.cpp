#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/RunningApp.hpp"
#include "support/AccessibilityTree.hpp"
#include "support/MainLoop.hpp"
#include "support/SettingsPortal.hpp"
#include "support/XSession.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::AccessibilityTree;

// The Gemini site does not answer (its port refuses connections), as when the network is gone.
class OfflineEndToEndTest : public testing::RunningAppTest,
                            public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        // Light or dark as the desktop's settings portal says.
        portal_ = std::make_unique<testing::SettingsPortal>(std::string(GetParam()) == "dark" ? 1u : 2u);
    }
    void TearDown() override {
        RunningAppTest::TearDown();
        portal_.reset();
    }
    // Whether the presentation shows the failure: its title and the way to try again.
    bool failureShown() {
        return testing::runMainLoopUntil(
            [&] {
                const auto texts = AccessibilityTree::texts("^Tavrin$");
                bool title = false, retry = false;
                for (const auto& text : texts) {
                    title = title || text.find("Could not reach 127.0.0.1") != std::string::npos ||
                            text.find("offline") != std::string::npos;
                    retry = retry || text.find("Try Again") != std::string::npos;
                }
                return title && retry;
            },
            30s);
    }

    std::unique_ptr<testing::SettingsPortal> portal_;
};

TEST_P(OfflineEndToEndTest, AnUnreachableSiteIsNamedWithTryAgainAndTheRetryLoadsThePageOnceItAnswers) {
    server_.stopListening();
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    EXPECT_TRUE(waitForLog(std::string("[Appearance] Desktop prefers ") + GetParam()));
    ASSERT_TRUE(waitForLog("[WebView] Provisional navigation failed"));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));

    // Not a blank page: what failed, and a button to try again.
    ASSERT_TRUE(failureShown()) << AccessibilityTree::dump("^Tavrin$");
    testing::runMainLoopFor(500ms);  // let it paint for the picture
    testing::saveReviewScreenshot(std::string("offline-") + GetParam());

    // Ctrl+R tries again (and fails again, still saying so).
    const int failures = logCount("[WebView] Provisional navigation failed");
    focusPresentation();
    testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+r"});
    EXPECT_TRUE(waitForLogCount("[WebView] Provisional navigation failed", failures + 1, 30s));
    EXPECT_TRUE(failureShown());

    // A gem sync has no page to read: it says it failed rather than "Synced 0 gems".
    runFromPalette("Sync Gems");
    EXPECT_TRUE(testing::accessibleTextShown("Sync failed", 20s));
    EXPECT_FALSE(AccessibilityTree::containsPart(".*", "Synced 0 gems"));

    // The site answers again: "Try Again" loads the page and the failure goes away.
    server_.listen();
    showPresentation();
    ASSERT_TRUE(accessibility({"click", "^Tavrin$", "Try Again"}));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] Page finished loading"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !AccessibilityTree::containsPart("^Tavrin$", "Try Again"); }, 20s))
        << AccessibilityTree::dump("^Tavrin$");
}

INSTANTIATE_TEST_SUITE_P(Themes, OfflineEndToEndTest, ::testing::Values("light", "dark"),
                         [](const auto& theme) { return std::string(theme.param); });

}  // namespace
}  // namespace tavrin
