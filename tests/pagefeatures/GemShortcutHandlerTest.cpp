/*
 * Checks the Ctrl+digit handler against the library database. A gem on a digit wins over a
 * bookmark on the same digit, and a bookmark opens without syncing. A digit held by neither
 * triggers one sync and a second lookup, and a failed sync toasts and stops. The fixture's fake
 * page records the addresses it loads. Its sync runs `onSync` synchronously, then answers later on
 * the main queue with `syncCount` and `syncError`.
 */
#include <gtest/gtest.h>

#include <optional>

#include "LibraryFixture.hpp"
#include "support/LogCapture.hpp"
#include "library/GemShortcutHandler.hpp"
#include "core/AppConstants.hpp"

namespace tavrin::testing {
namespace {

class GemShortcutHandlerTest : public LibraryFixture {
protected:
    // A page that records what it loads; its sync runs `onSync` and answers asynchronously.
    GemShortcutHandler::Page page() {
        GemShortcutHandler::Page result;
        result.load = [this](const std::string& address) { loaded.push_back(address); };
        // `onSync` runs before the answer is queued, so a gem it adds is already stored when the
        // handler looks up the digit again.
        result.syncGems = [this](AppSetup::SyncCompletion done) {
            ++syncs;
            if (onSync) onSync();
            // Answering on the main queue makes the completion asynchronous, which is why those
            // tests wait for a toast.
            MainQueue::async([this, done] { done(syncCount, syncError); });
        };
        return result;
    }
    void press(const std::string& key, std::optional<GemShortcutHandler::Page> target) {
        GemShortcutHandler::handleGemShortcut(key, target, database->gemRepository(),
                                              database->bookmarkedChatRepository(), toasts);
    }

    std::vector<std::string> loaded;
    int syncs = 0;
    int syncCount = 0;
    std::exception_ptr syncError;
    std::function<void()> onSync;
};

TEST_F(GemShortcutHandlerTest, GemWinsOverABookmarkWithTheSameDigit) {
    addGem("a1b2c3d4e5f6", "Writer", "3");
    addBookmark("0123456789abcdef", "Trip", "3");
    press("3", page());
    // Gems open under "/gem/<id>" and bookmarks under "/app/<id>". No sync runs when the digit is
    // already assigned.
    EXPECT_EQ(loaded, std::vector<std::string>{geminiHomeURL + "/gem/a1b2c3d4e5f6"});
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Writer"});
    EXPECT_EQ(syncs, 0);
    EXPECT_TRUE(LogCapture::contains("Handling shortcut for Ctrl+3."));
}

TEST_F(GemShortcutHandlerTest, BookmarkOpensWithoutASync) {
    addBookmark("0123456789abcdef", "Trip", "5");
    press("5", page());
    EXPECT_EQ(loaded, std::vector<std::string>{geminiHomeURL + "/app/0123456789abcdef"});
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Trip"});
    EXPECT_EQ(syncs, 0);
}

TEST_F(GemShortcutHandlerTest, UnheldDigitSyncsOnceThenTellsTheUser) {
    // Nothing is assigned to 7: the handler syncs once, looks again, and then toasts.
    press("7", page());
    ASSERT_TRUE(waitFor([&] { return !toastTitles().empty(); }));
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"No gem or bookmark assigned to Ctrl+7"});
    EXPECT_TRUE(loaded.empty());
}

TEST_F(GemShortcutHandlerTest, GemBroughtInByTheSyncIsOpened) {
    // The gem is added during the sync, so the second lookup finds it and opens it.
    onSync = [this] { addGem("fedcba987654", "Tutor", "7"); };
    syncCount = 1;
    press("7", page());
    ASSERT_TRUE(waitFor([&] { return !toastTitles().empty(); }));
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(loaded, std::vector<std::string>{geminiHomeURL + "/gem/fedcba987654"});
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Tutor"});
}

TEST_F(GemShortcutHandlerTest, WithoutAPageTheToastComesAtOnce) {
    // Without a page there is nothing to sync, so the toast comes synchronously, without waiting.
    press("2", std::nullopt);
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"No gem or bookmark assigned to Ctrl+2"});
    EXPECT_EQ(syncs, 0);
}

TEST_F(GemShortcutHandlerTest, FailedSyncSaysSoAndLooksNoFurther) {
    syncError = std::make_exception_ptr(std::runtime_error("database is locked"));
    // The gem is stored during the sync, but the failure stops the lookup, so nothing is loaded.
    onSync = [this] { addGem("fedcba987654", "Tutor", "4"); };
    press("4", page());
    ASSERT_TRUE(waitFor([&] { return !toastTitles().empty(); }));
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Sync failed"});
    EXPECT_TRUE(LogCapture::contains("Sync failed: database is locked"));
    EXPECT_TRUE(loaded.empty());
}

}  // namespace
}  // namespace tavrin::testing
