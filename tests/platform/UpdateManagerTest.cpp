/*
 * Tests UpdateFeedChecker and UpdateManager. The checker fetches a JSON release feed and compares
 * its version with the running one. The manager schedules automatic checks, keeps the user's
 * choice and the last check date in UserDefaults, and hands each result to a presenter callback. A
 * local FeedServer serves set bodies and status codes and counts the requests it gets. Checks
 * finish asynchronously, so results are waited for by running the main loop. A checker built
 * without an address policy refuses the plain-HTTP loopback server, so tests that need it to
 * answer pass loopbackOrHttps.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/updates/UpdateFeedChecker.hpp"
#include "platform/updates/UpdateManager.hpp"
#include "core/UserDefaults.hpp"
#include "support/FeedServer.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using Outcome = UpdateCheckResult::Outcome;

using testing::FeedServer;

// Tests may read the loopback feed over plain HTTP; everything else keeps to HTTPS.
UpdateFeedChecker::AddressPolicy loopbackOrHttps() { return FeedServer::loopbackOrHttps(); }

// Starts one check and runs the main loop for up to 30 s while waiting for its callback. On
// timeout the EXPECT fails and a default UpdateCheckResult is returned, so the caller's own checks
// still run.
UpdateCheckResult checkOnce(UpdateFeedChecker& checker) {
    std::optional<UpdateCheckResult> result;
    checker.check([&](UpdateCheckResult r) { result = r; });
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return result.has_value(); }, std::chrono::seconds(30)));
    return result.value_or(UpdateCheckResult{});
}

TEST(UpdateFeedCheckerTest, ComparesVersions) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // A leading v is ignored, a missing trailing part counts as zero and 10 beats 9 numerically. A
    // pre-release suffix sorts below its release and a +build suffix changes nothing, yet
    // 1.3.0-rc1 still beats 1.2.9.
    const Case cases[] = {
        {"1.2.0", "1.2.0", 0},  {"1.10", "1.9", 1},          {"1.2", "1.2.0", 0},          {"v2.0", "1.99.9", 1},
        {"0.1.0", "0.1.1", -1}, {"1.2.0-beta", "1.2.0", -1}, {"1.2.0+build7", "1.2.0", 0}, {"1.3.0-rc1", "1.2.9", 1},
    };
    for (const auto& c : cases) {
        int result = UpdateFeedChecker::compareVersions(c.a, c.b);
        // Only the sign of the result is checked, folded to -1, 0 or 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(UpdateFeedCheckerTest, ReadsTheLoopbackFeed) {
    FeedServer server;
    // One checker serves every case; only the server's body and status change between checks.
    UpdateFeedChecker checker(server.url(), "0.1.0", loopbackOrHttps());
    struct Case {
        std::string body;
        unsigned int status;
        Outcome outcome;
    };
    // An older 0.0.9 is upToDate even without a releasePage. A missing version, a body that isn't
    // JSON and a 404 each give failed.
    const Case cases[] = {
        {R"({"version": "0.2.0", "releasePage": "https://example.org/tavrin/0.2.0"})", 200, Outcome::updateAvailable},
        {R"({"version": "0.1.0", "releasePage": "https://example.org/tavrin/0.1.0"})", 200, Outcome::upToDate},
        {R"({"version": "0.0.9"})", 200, Outcome::upToDate},
        // A newer release whose page isn't on HTTPS is not offered.
        {R"({"version": "0.2.0", "releasePage": "http://example.org/tavrin"})", 200, Outcome::failed},
        {R"({"releasePage": "https://example.org"})", 200, Outcome::failed},
        {"<html>not json</html>", 200, Outcome::failed},
        {"{}", 404, Outcome::failed},
    };
    for (const auto& c : cases) {
        server.body = c.body;
        server.status = c.status;
        UpdateCheckResult result = checkOnce(checker);
        EXPECT_EQ(result.outcome, c.outcome) << c.body << " -> " << result.errorMessage;
        // Whatever the outcome, the running version is reported back as given to the checker.
        EXPECT_EQ(result.currentVersion, "0.1.0");
        if (c.outcome == Outcome::updateAvailable) {
            EXPECT_EQ(result.latestVersion, "0.2.0");
            EXPECT_EQ(result.releasePageURL, "https://example.org/tavrin/0.2.0");
        }
    }
}

TEST(UpdateFeedCheckerTest, RefusesAPlainHttpFeedWithoutAskingIt) {
    FeedServer server;
    server.body = R"({"version": "9.0.0", "releasePage": "https://example.org"})";
    // No address policy: the plain-HTTP feed fails, and the server's request count shows it was
    // never asked.
    UpdateFeedChecker checker(server.url(), "0.1.0");
    EXPECT_EQ(checkOnce(checker).outcome, Outcome::failed);
    EXPECT_EQ(server.requests, 0);
}

TEST(UpdateFeedCheckerTest, WithoutAFeedUpdatesComeFromThePackageManager) {
    testing::TempXdg home;
    auto missing = home.root() / "none.conf";
    auto blank = home.root() / "blank.conf";
    auto set = home.root() / "update.conf";
    std::ofstream(blank) << "[Updates]\nFeedURL=\n";
    std::ofstream(set) << "[Updates]\nFeedURL= https://example.org/feed.json \n";
    // configuredFeedURL reads [Updates] FeedURL from the files given. A missing file and a blank
    // value give nothing, and the set value comes back without its surrounding spaces.
    EXPECT_EQ(UpdateFeedChecker::configuredFeedURL({missing, blank}), std::nullopt);
    EXPECT_EQ(UpdateFeedChecker::configuredFeedURL({missing, blank, set}),
              std::optional<std::string>("https://example.org/feed.json"));

    // A checker with no feed answers notConfigured instead of failing.
    UpdateFeedChecker checker(std::nullopt, "0.1.0");
    EXPECT_EQ(checkOnce(checker).outcome, Outcome::notConfigured);
}

class UpdateManagerTest : public ::testing::Test {
protected:
    testing::TempXdg home;
    UserDefaults defaults{home.appConfig() / "defaults.ini"};
    FeedServer server;
    std::vector<std::pair<UpdateCheckResult, bool>> presented;

    // Each manager is built over the same defaults, so a second one sees what the first saved, as
    // a new launch would. Each presented result is recorded along with whether the user asked for
    // it.
    std::unique_ptr<UpdateManager> makeManager() {
        return std::make_unique<UpdateManager>(
            &defaults, std::make_unique<UpdateFeedChecker>(server.url(), "0.1.0", loopbackOrHttps()),
            [this](const UpdateCheckResult& result, bool userInitiated) {
                presented.emplace_back(result, userInitiated);
            });
    }
};

TEST_F(UpdateManagerTest, AutomaticChecksStayAsTheUserChose) {
    auto first = makeManager();
    // Automatic checks are on until the user turns them off.
    EXPECT_TRUE(first->automaticallyChecksForUpdates());
    first->startUpdater();
    EXPECT_TRUE(first->hasScheduledCheck());
    // Turning automatic checks off also drops the check that startUpdater scheduled.
    first->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(first->hasScheduledCheck());

    // The next launch keeps the choice.
    auto second = makeManager();
    second->startUpdater();
    EXPECT_FALSE(second->automaticallyChecksForUpdates());
    EXPECT_FALSE(second->hasScheduledCheck());
    second->setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(second->hasScheduledCheck());
}

TEST_F(UpdateManagerTest, AUserCheckPresentsItsResultAndRecordsTheDate) {
    server.body = R"({"version": "0.2.0", "releasePage": "https://example.org/tavrin/0.2.0"})";
    auto manager = makeManager();
    // Before startUpdater, canCheckForUpdates is false and checkForUpdates sends no request.
    EXPECT_FALSE(manager->canCheckForUpdates());
    manager->checkForUpdates();  // not started: nothing happens
    EXPECT_EQ(server.requests, 0);

    manager->startUpdater();
    EXPECT_TRUE(manager->canCheckForUpdates());
    EXPECT_FALSE(manager->lastUpdateCheckDate().has_value());
    // Taken a second back, so the date recorded during the check is at or after it.
    auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    manager->checkForUpdates();
    // While a check is running, another can't be started; it becomes possible again once the
    // result is presented.
    EXPECT_FALSE(manager->canCheckForUpdates());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !presented.empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(presented.front().first.outcome, Outcome::updateAvailable);
    EXPECT_TRUE(presented.front().second);
    EXPECT_TRUE(manager->canCheckForUpdates());
    ASSERT_TRUE(manager->lastUpdateCheckDate().has_value());
    EXPECT_GE(*manager->lastUpdateCheckDate(), before);
    // The next automatic check is a day away.
    EXPECT_TRUE(manager->hasScheduledCheck());
}

// Without an installed feed (the packaged default) no check is ever scheduled: the package
// manager brings updates, and the log hears of it once, not every minute.
TEST_F(UpdateManagerTest, WithoutAFeedNothingIsScheduledAndTheLogHearsOfItOnce) {
    // Captures log output so the feed message can be counted.
    testing::LogCapture logs;
    UpdateManager manager(&defaults, std::make_unique<UpdateFeedChecker>(std::nullopt, "0.1.0"),
                          [this](const UpdateCheckResult& result, bool userInitiated) {
                              presented.emplace_back(result, userInitiated);
                          });
    manager.startUpdater();
    EXPECT_FALSE(manager.hasScheduledCheck());
    manager.setAutomaticallyChecksForUpdates(false);
    manager.setAutomaticallyChecksForUpdates(true);
    EXPECT_FALSE(manager.hasScheduledCheck());
    // Turning automatic checks off and on again adds no second line; the message is logged once in
    // all.
    EXPECT_EQ(testing::LogCapture::count("No release feed installed"), 1);

    // The user may still ask: the answer says where updates come from, and schedules nothing.
    manager.checkForUpdates();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !presented.empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(presented.front().first.outcome, Outcome::notConfigured);
    EXPECT_FALSE(manager.hasScheduledCheck());
    // A notConfigured answer records no check date.
    EXPECT_FALSE(manager.lastUpdateCheckDate().has_value());
}

}  // namespace
}  // namespace tavrin
