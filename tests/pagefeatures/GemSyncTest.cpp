#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"
#include "PageFixture.hpp"
#include "bridge/GemSyncManager.hpp"
#include "bridge/PageStartup.hpp"
#include "storage/AppSetup.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "storage/SyncError.hpp"
#include "storage/database/DatabaseConnection.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

class GemSyncTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        syncObserver =
            NotificationCenter::defaultCenter().observe(notifications::webContentDidSync, [this] { ++syncPosts; });
    }

    // Runs one sync on the page and waits for its outcome.
    int sync() {
        std::optional<int> count;
        std::exception_ptr error;
        bool finished = false;
        GemSyncManager(database->gemRepository()).syncGems(webView(), [&](int n, std::exception_ptr e) {
            count = n;
            error = e;
            finished = true;
        });
        EXPECT_TRUE(waitFor([&] { return finished; }));
        EXPECT_FALSE(error);
        return count.value_or(-1);
    }

    std::vector<std::pair<std::string, std::string>> storedGems() const {
        std::vector<std::pair<std::string, std::string>> gems;
        for (const auto& gem : database->gemRepository().fetchAll()) gems.emplace_back(gem.gemId, gem.title);
        std::sort(gems.begin(), gems.end());
        return gems;
    }

    // Errors and warnings of the gem sync other than the one of a sync of no gems.
    static std::vector<std::string> gemSyncTrouble(const LogCapture& logs) {
        std::vector<std::string> trouble;
        for (const auto& line : logs.messages()) {
            const auto has = [&](const char* part) { return line.message.find(part) != std::string::npos; };
            if (line.priority != "3" || !(has("[GemSync]") || has("[AppSetup]") || has("gem"))) continue;
            if (!has("Scraper found no gems")) trouble.push_back(line.message);
        }
        return trouble;
    }

    int syncPosts = 0;
    ObserverToken syncObserver;
};

TEST_F(GemSyncTest, MergesBothListsWithTheSideNavigationFirst) {
    open("/pagefeatures/gems.html");
    EXPECT_EQ(sync(), 6);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"0000000000aa", "Coder"},  {"111111111111", "Chef"},   {"123456abcdef", "Planner"},
        {"333333333333", "Critic"}, {"a1b2c3d4e5f6", "Writer"}, {"fedcba987654", "Tutor"},
    };
    EXPECT_EQ(storedGems(), expected);
    EXPECT_TRUE(LogCapture::contains("Sidebar scraping found 3 gems."));
    EXPECT_TRUE(LogCapture::contains("Main list scraping found 5 gems."));
    EXPECT_TRUE(LogCapture::contains("Successfully synced 6 unique gems (from 8 total scraped)."));
    EXPECT_EQ(syncPosts, 1);
}

TEST_F(GemSyncTest, PageWithoutGemsWritesAndPostsNothing) {
    open("/pagefeatures/prompt.html");
    EXPECT_EQ(sync(), 0);
    EXPECT_TRUE(storedGems().empty());
    EXPECT_EQ(LogCapture::count("scraping found 0 gems."), 2);
    EXPECT_TRUE(LogCapture::contains("Scraper found no gems to sync."));
    EXPECT_EQ(syncPosts, 0);
}

TEST_F(GemSyncTest, DatabaseFailureFailsTheSyncAndPostsNothing) {
    open("/pagefeatures/gems.html");
    database->dbQueue()->write([](DatabaseConnection& db) { db.execute("DROP TABLE gem"); });
    std::exception_ptr error;
    bool finished = false;
    GemSyncManager(database->gemRepository()).syncGems(webView(), [&](int, std::exception_ptr e) {
        error = e;
        finished = true;
    });
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_TRUE(error);
    EXPECT_EQ(syncPosts, 0);
}

TEST(GemDecodingTest, DecodesArraysOfGemsAndRejectsEverythingElse) {
    auto gems = GemSyncManager::decodeGems(R"([{"gem_id": "a1b2c3d4e5f6", "title": "", "extra": 1}])");
    ASSERT_EQ(gems.size(), 1u);
    EXPECT_EQ(gems[0], (ScrapedGem{"a1b2c3d4e5f6", ""}));
    for (const char* text : {"", "not json", "4e677", "[{\"gem_id\": \"a1\", \"title\": \"x\", \"n\": 1e999}]", "{}",
                             R"([{"gem_id": "a1"}])", R"([{"gem_id": 1, "title": "x"}])", "[1]"}) {
        EXPECT_THROW(GemSyncManager::decodeGems(text), SyncError) << text;
    }
    try {
        GemSyncManager::decodeGems("[");
    } catch (const SyncError& error) {
        EXPECT_STREQ(error.what(), "Failed to decode data from the web view.");
    }
}

TEST(GemDecodingTest, TheLogNamesThePlaceAndReasonButNeverThePageText) {
    LogCapture logs;
    for (const char* text :
         {"[{\"gem_id\": \"a1\", \"title\": private words", "private words", "[{\"gem_id\": \"private words\"}]"}) {
        EXPECT_THROW(GemSyncManager::decodeGems(text), SyncError) << text;
    }
    EXPECT_TRUE(logs.containsText("not JSON (at byte"));
    EXPECT_TRUE(logs.containsText("entry 0: gem without a text \"title\""));
    for (const auto& line : LogCapture::lines()) EXPECT_EQ(line.find("private"), std::string::npos) << line;
}

TEST(GemDecodingTest, KeepsTheFirstGemOfEachId) {
    const std::vector<ScrapedGem> scraped = {
        {"a", "side A"}, {"b", "side B"}, {"a", "main A"}, {"c", "main C"}, {"b", "x"}};
    const std::vector<ScrapedGem> expected = {{"a", "side A"}, {"b", "side B"}, {"c", "main C"}};
    EXPECT_EQ(GemSyncManager::uniqueGems(scraped), expected);
}

// A page that builds its gem list a while after loading (a loaded machine): the first sync
// waits for the list instead of finishing with none.
TEST_F(GemSyncTest, TheFirstSyncWaitsForAGemListThatArrivesLate) {
    open("/pagefeatures/gems-late.html");
    std::optional<int> count;
    GemSyncManager(database->gemRepository())
        .syncGems(webView(), [&](int n, std::exception_ptr) { count = n; }, GemSyncManager::initialListWaits());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return count.has_value(); }, std::chrono::seconds(40)));
    EXPECT_EQ(*count, 2);
    EXPECT_EQ(storedGems().size(), 2u);
    EXPECT_TRUE(LogCapture::contains("[GemSync] No gem list on the page yet"));
}

// The page's own first sync, on a page that shows no gem list: after its readings of none it
// finishes as a sync of no gems (a warning, counted as done). Leaving the page is no error, and
// a gem list the page shows later is still synced, without another load.
TEST_F(GemSyncTest, AFirstSyncThatFindsNoGemListFinishesAsNoGemsAndALaterListIsStillSynced) {
    LogCapture logs;
    open("/pagefeatures/gems-late.html?after=never");
    auto setup = std::make_shared<AppSetup>(database);
    setup->setInitialSyncDelay(100ms);
    const auto ready = PageStartup::readyHandler(setup, store);
    ready(webView());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !setup->hasPendingSync(); }, std::chrono::seconds(90)));
    EXPECT_TRUE(setup->hasSynced());
    EXPECT_TRUE(LogCapture::contains("[AppSetup] Initial sync completed: 0 gems synced."));
    EXPECT_TRUE(LogCapture::contains("Scraper found no gems to sync."));
    EXPECT_TRUE(storedGems().empty());

    // Reloaded, as a user may: the page reports ready again, the sync is done.
    navigate("/pagefeatures/gems-late.html?after=never");
    ready(webView());
    EXPECT_TRUE(LogCapture::contains("[AppSetup] Sync already completed, skipping"));
    EXPECT_TRUE(eval("showGems(); true").get<bool>());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return syncPosts == 1; }, std::chrono::seconds(60)));
    EXPECT_EQ(storedGems().size(), 2u);
    // Nothing went wrong with the sync: its one warning is the sync of no gems.
    EXPECT_EQ(gemSyncTrouble(logs), std::vector<std::string>{});
    EXPECT_FALSE(setup->hasPendingSync());
}

// Ready reports that come while a page's first sync still reads it again (the page reloaded;
// a surface made anew, as at a window-mode change, reporting the same page) each start a sync
// of their own, which takes the outcome of the one running: one series of readings, one write,
// one outcome for every report. Later first syncs of the page that find no gem list leave it
// one listener.
TEST_F(GemSyncTest, ReadyReportsOfAPageWhileItsFirstSyncRunsShareThatSync) {
    open("/pagefeatures/gems-late.html?after=never");
    auto report = [&](const std::shared_ptr<AppSetup>& setup, std::vector<std::chrono::milliseconds> waits) {
        setup->setInitialSyncDelay(100ms);
        setup->startInitialSync(GemSyncManager(database->gemRepository()).requestFirstSync(webView(), 10s, waits));
    };
    // Read again until the page shows its gems, which it does once every report has joined.
    const std::vector<std::chrono::milliseconds> untilShown(240, 250ms);
    auto setup = std::make_shared<AppSetup>(database);
    report(setup, untilShown);
    ASSERT_TRUE(waitFor([&] { return LogCapture::contains("[GemSync] No gem list on the page yet"); }));
    navigate("/pagefeatures/gems-late.html?after=never");
    report(setup, untilShown);
    auto remade = std::make_shared<AppSetup>(database);
    report(remade, untilShown);
    ASSERT_TRUE(waitFor([&] { return LogCapture::count("[GemSync] The page's first sync is already running") == 2; }));
    EXPECT_TRUE(eval("showGems(); true").get<bool>());
    ASSERT_TRUE(waitFor([&] { return !setup->hasPendingSync() && !remade->hasPendingSync(); }));

    EXPECT_EQ(LogCapture::count("Successfully synced 2 unique gems"), 1);
    EXPECT_EQ(LogCapture::count("[AppSetup] Initial sync completed: 2 gems synced."), 3);
    EXPECT_EQ(syncPosts, 1);
    EXPECT_EQ(storedGems().size(), 2u);
    EXPECT_TRUE(setup->hasSynced() && remade->hasSynced());

    navigate("/pagefeatures/gems-late.html?after=never");
    for (int surface = 0; surface < 2; ++surface) {
        auto later = std::make_shared<AppSetup>(database);
        report(later, {});
        ASSERT_TRUE(waitFor([&] { return !later->hasPendingSync(); }));
        EXPECT_TRUE(later->hasSynced());
    }
    EXPECT_EQ(LogCapture::count("[GemSync] No gem list on the page; it will be synced when the page shows one"), 1);
}

// A second window opened while the first window's page is still read for its gem list: the
// second page's ready report starts a first sync of its own, which stores that page's gems
// while the first page is still read.
TEST_F(GemSyncTest, ASecondPageReadyWhileTheFirstPagesSyncRunsHasItsGemsStored) {
    open("/pagefeatures/gems-late.html?after=never");
    auto setup = std::make_shared<AppSetup>(database);
    setup->setInitialSyncDelay(100ms);
    setup->startInitialSync(GemSyncManager(database->gemRepository())
                                .requestFirstSync(webView(), 10s, std::vector<std::chrono::milliseconds>(240, 250ms)));
    ASSERT_TRUE(waitFor([&] { return LogCapture::contains("[GemSync] No gem list on the page yet"); }));

    auto secondStore = WebViewStore::create();
    secondStore->toastManager = toasts;
    auto second = show("/pagefeatures/gems-late.html?after=1", secondStore,
                       PageStartup::readyHandler(setup, secondStore));
    EXPECT_TRUE(waitFor([&] { return storedGems().size() == 2; })) << storedGems().size() << " gems stored";
    EXPECT_TRUE(LogCapture::contains("[AppSetup] Initial sync completed: 2 gems synced."));
    EXPECT_TRUE(setup->hasSynced());
    EXPECT_TRUE(setup->hasPendingSync()) << "the first page is no longer read";
    second.close();
}

// A page whose window closes while its first sync waits, reads it again or listens for its gem
// list is let go at once (its web view is finalized) and the sync ends then, with no error.
TEST_F(GemSyncTest, AClosedPageEndsItsFirstSyncAtOnceAndIsLetGo) {
    struct Case {
        const char* moment;
        std::chrono::milliseconds delay;
        std::vector<std::chrono::milliseconds> waits;
        const char* closeOnceLogged;
    };
    const std::vector<Case> cases = {
        {"waiting", 30s, {}, nullptr},
        {"reading again", 100ms, {30s}, "[GemSync] No gem list on the page yet"},
        {"listening", 100ms, {100ms}, "[GemSync] No gem list on the page; it will be synced"},
    };
    for (const auto& moment : cases) {
        SCOPED_TRACE(moment.moment);
        LogCapture::clear();
        LogCapture logs;
        readyCount = 0;
        open("/pagefeatures/gems-late.html?after=never");
        auto setup = std::make_shared<AppSetup>(database);
        setup->setInitialSyncDelay(moment.delay);
        if (moment.waits.empty()) {
            PageStartup::readyHandler(setup, store)(webView());
        } else {
            // A listening round far longer than the test waits.
            setup->startInitialSync(
                GemSyncManager(database->gemRepository()).requestFirstSync(webView(), 60s, moment.waits));
        }
        if (moment.closeOnceLogged) {
            ASSERT_TRUE(waitFor([&] { return LogCapture::contains(moment.closeOnceLogged); }));
        }

        gpointer page = webView();
        g_object_add_weak_pointer(G_OBJECT(page), &page);
        // The window closes.
        window->unset_child();
        host.reset();
        window.reset();
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return page == nullptr; }, 5s)) << "the closed page is held";
        if (page) g_object_remove_weak_pointer(G_OBJECT(page), &page);
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return !setup->hasPendingSync(); }, 5s));
        EXPECT_EQ(gemSyncTrouble(logs), std::vector<std::string>{});
        EXPECT_TRUE(toastTitles().empty());
    }
}

class InitialSyncTest : public GemSyncTest {
protected:
    void SetUp() override {
        GemSyncTest::SetUp();
        setup = std::make_shared<AppSetup>(database);
        setup->setInitialSyncDelay(150ms);
    }
    void report() { setup->startInitialSync(GemSyncManager(database->gemRepository()).requestFor(webView())); }

    std::shared_ptr<AppSetup> setup;
};

TEST_F(InitialSyncTest, TwoReadyReportsInARowMakeOneSync) {
    open("/pagefeatures/gems.html");
    report();
    report();
    EXPECT_EQ(LogCapture::count("[AppSetup] Sync task was cancelled"), 1);
    ASSERT_TRUE(waitFor([&] { return setup->hasSynced(); }));
    EXPECT_EQ(LogCapture::count("Successfully synced 6 unique gems"), 1);
    EXPECT_TRUE(LogCapture::contains("[AppSetup] Initial sync completed: 6 gems synced."));
    EXPECT_EQ(syncPosts, 1);

    // Once synced, a further report reads nothing.
    report();
    EXPECT_TRUE(LogCapture::contains("[AppSetup] Sync already completed, skipping"));
    EXPECT_FALSE(setup->hasPendingSync());
    EXPECT_EQ(LogCapture::count("Sidebar scraping found"), 1);
}

TEST_F(InitialSyncTest, EmptyPageCountsAsSyncedAndAFailureTriesAgain) {
    open("/pagefeatures/prompt.html");
    report();
    ASSERT_TRUE(waitFor([&] { return !setup->hasPendingSync(); }));
    EXPECT_TRUE(setup->hasSynced());
    EXPECT_TRUE(LogCapture::contains("[AppSetup] Initial sync completed: 0 gems synced."));

    auto failing = std::make_shared<AppSetup>(database);
    failing->setInitialSyncDelay(1ms);
    int runs = 0;
    auto request = [&runs](AppSetup::SyncCompletion done) {
        ++runs;
        done(0, std::make_exception_ptr(std::runtime_error("disk full")));
    };
    failing->startInitialSync(request);
    ASSERT_TRUE(waitFor([&] { return runs == 1 && !failing->hasPendingSync(); }));
    EXPECT_FALSE(failing->hasSynced());
    EXPECT_TRUE(LogCapture::contains("[AppSetup] Initial sync failed: disk full"));
    failing->startInitialSync(request);
    ASSERT_TRUE(waitFor([&] { return runs == 2; }));
}

}  // namespace
}  // namespace tavrin::testing
