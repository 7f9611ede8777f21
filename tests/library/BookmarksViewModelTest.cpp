/*
 * Tests the bookmark library's view model against a real profile database in a temporary home,
 * covering shortcut keys, the five-pin limit when a list is stale, folder grouping and search,
 * load state and failures, and moves and deletes. Each test gets a fresh model on the active
 * profile's database, and the fixture counts bookmarksDidChange posts. Rows are inserted straight
 * through the repository, so the model sees them only after load(). Several results, such as a pin
 * refusal, a reload after a write or a post, appear only after the main loop has had a turn.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>

#include "storage/database/DatabaseDate.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "library/BookmarkError.hpp"
#include "library/BookmarksViewModel.hpp"
#include "windows/SidebarViewModel.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

// The bookmark library's rules on a real profile database.
class BookmarksViewModelTest : public ::testing::Test {
protected:
    // Shared profiles and the DatabaseManager cache are reset before the active profile's database
    // is taken, so a test never starts on a database cached by an earlier one.
    void SetUp() override {
        testing::resetSharedProfiles();
        DatabaseManager::removeAllCachedForTesting();
        database = testing::activeProfileDatabase();
        model = std::make_unique<BookmarksViewModel>(database);
        observer = NotificationCenter::defaultCenter().observe(notifications::bookmarksDidChange, [this] { ++posts; });
    }
    // The model goes first because it holds its own pointer to the database. The cache is then
    // cleared again so this test's database is not left cached.
    void TearDown() override {
        model.reset();
        database.reset();
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    // Writes through the repository and not through the model, so nothing is posted; six such
    // inserts leave posts at 0 in the pin test.
    void bookmark(const std::string& id, const std::string& title, std::optional<std::int64_t> folder = std::nullopt,
                  std::optional<std::string> key = std::nullopt, bool pinned = false) {
        BookmarkedChat chat;
        chat.conversationId = id;
        chat.title = title;
        chat.url = "/app/" + id;
        chat.shortcutKey = key;
        chat.dateBookmarked = DatabaseDate::now();
        chat.isPinned = pinned;
        chat.folderId = folder;
        database->bookmarkedChatRepository().insert(chat);
    }

    // With false, the load posts nothing: posts stays 0 after load() in the pin test, while
    // loadBookmarks(true) posts once. The 20 ms run lets the read finish and its result reach the
    // model.
    void load() {
        model->loadBookmarks(false);
        testing::runMainLoopFor(std::chrono::milliseconds(20));
    }

    // Each group as "folder: titles", the unfiled one as "-: titles".
    static std::vector<std::string> shown(const std::vector<BookmarksViewModel::Group>& groups) {
        std::vector<std::string> lines;
        for (const auto& group : groups) {
            // A group with no folder is the unfiled one.
            std::string line = (group.folder ? group.folder->name : "-") + ":";
            for (const auto& item : group.items) line += " " + item.chat.title;
            lines.push_back(line);
        }
        return lines;
    }

    testing::TempXdg home;
    testing::LogCapture logs;  // failures are logged as errors
    std::shared_ptr<DatabaseManager> database;
    std::unique_ptr<BookmarksViewModel> model;
    ObserverToken observer;
    // The count of bookmarksDidChange posts since SetUp; a test may reset it to 0.
    int posts = 0;
};

TEST_F(BookmarksViewModelTest, KeysAreOneDigitAndBelongToOneBookmarkOrGem) {
    bookmark("000000000000000a", "Alpha", std::nullopt, "5");
    bookmark("000000000000000b", "Beta");
    database->gemShortcutRepository().setShortcut("a1b2c3d4e5f6", "7");
    load();

    // A two-digit key, a letter and an empty string each fail the one-digit rule.
    for (const char* bad : {"12", "a", ""}) {
        try {
            model->updateShortcut("000000000000000b", std::string(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const BookmarkError& error) {
            EXPECT_EQ(error.errorCase(), BookmarkError::Case::invalidShortcutKey) << bad;
        }
    }
    struct Case {
        std::string key;
        BookmarkError::Case refusal;
        std::string text;
    };
    // "5" is held by Alpha and "7" by a gem, so the refusal's case and message say which kind of
    // holder has the key.
    for (const auto& c : std::vector<Case>{
             {"5", BookmarkError::Case::shortcutAlreadyTaken,
              "Shortcut Ctrl+5 is already assigned to another bookmark."},
             {"7", BookmarkError::Case::shortcutAlreadyTakenByGem, "Shortcut Ctrl+7 is already assigned to a gem."}}) {
        try {
            model->updateShortcut("000000000000000b", c.key);
            ADD_FAILURE() << "accepted " << c.key;
        } catch (const BookmarkError& error) {
            EXPECT_EQ(error.errorCase(), c.refusal);
            EXPECT_EQ(std::string(error.what()), c.text);
        }
    }
    // Ten digits minus 5 (Alpha's) and 7 (the gem's) leave eight free keys.
    EXPECT_EQ(model->availableShortcutKeys(), (std::vector<std::string>{"0", "1", "2", "3", "4", "6", "8", "9"}));

    // Giving Alpha its own key again is accepted, not refused as taken.
    model->updateShortcut("000000000000000a", std::string("5"));  // its own key again
    model->updateShortcut("000000000000000b", std::string("3"));
    // An empty key clears Alpha's shortcut, which frees 5 for the check below.
    model->updateShortcut("000000000000000a", std::nullopt);
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    EXPECT_EQ(database->bookmarkedChatRepository().conversationIdForShortcutKey("3"),
              std::optional<std::string>("000000000000000b"));
    EXPECT_FALSE(database->bookmarkedChatRepository().isShortcutKeyInUse("5"));
    // The three accepted updates post once each; the five refused attempts post nothing.
    EXPECT_EQ(posts, 3);
}

TEST_F(BookmarksViewModelTest, ASixthPinIsRefusedAndUnpinningAlwaysWorks) {
    for (int i = 0; i < 6; ++i)
        bookmark("00000000000000" + std::to_string(10 + i), "B" + std::to_string(i), {}, {}, i < 5);
    load();
    EXPECT_EQ(model->pinnedCount(), 5);
    // A pin for B5 would be the sixth.
    model->togglePin("0000000000000015");
    EXPECT_FALSE(model->errorMessage());  // said one turn later
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Maximum of 5 pinned bookmarks reached."));
    // The refused pin posts nothing.
    EXPECT_EQ(posts, 0);

    // Unpinning B0 frees a slot, so the next pin of B5 is accepted. Each load makes the model read
    // the stored state again.
    model->togglePin("0000000000000010");
    load();
    model->togglePin("0000000000000015");
    load();
    EXPECT_EQ(model->pinnedCount(), 5);
    // Two accepted toggles, two posts.
    EXPECT_EQ(posts, 2);
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(model->bookmarksWithShortcuts()[0].chat.isPinned);  // B0, unpinned in the table too
    EXPECT_TRUE(model->bookmarksWithShortcuts()[5].chat.isPinned);
}

// Two lists of one library: what one shows may be stale when its user clicks a pin. The pin
// writes the value the user asked for, and the limit is counted as stored, in the same write.
TEST_F(BookmarksViewModelTest, APinWritesWhatTheUserSawAndCountsTheLimitAsStored) {
    // Seven unpinned bookmarks B0 to B6 (ids ...10 to ...16) and one pinned one, so this list
    // loads with one pin.
    for (int i = 0; i < 7; ++i) bookmark("00000000000000" + std::to_string(10 + i), "B" + std::to_string(i));
    bookmark("0000000000000020", "Shown pinned", {}, {}, true);
    load();
    EXPECT_EQ(model->pinnedCount(), 1);

    // Meanwhile another list unpins "Shown pinned" and pins five others.
    BookmarksViewModel other(database);
    other.loadBookmarks(false);
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    // The second model unpins "Shown pinned" and pins B0 to B4, which leaves five pins stored
    // while this model still shows the old state.
    other.togglePin("0000000000000020");
    for (int i = 0; i < 5; ++i) other.togglePin("00000000000000" + std::to_string(10 + i));
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    // Reads the stored pin straight from the repository; an id that is not found counts as
    // unpinned.
    const auto stored = [&](const std::string& id) {
        for (const auto& chat : database->bookmarkedChatRepository().fetchAll()) {
            if (chat.conversationId == id) return chat.isPinned;
        }
        return false;
    };
    ASSERT_FALSE(stored("0000000000000020"));
    ASSERT_TRUE(stored("0000000000000014"));

    // This list still shows one pin: it unpins what it shows pinned (it stays unpinned, where a
    // negation would pin it again), and a new pin meets the five stored ones.
    posts = 0;
    // This model still shows the bookmark pinned, so the toggle writes "unpinned", which matches
    // what is already stored.
    model->togglePin("0000000000000020");
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(stored("0000000000000020"));
    // Pinning B6 (...16) would make a sixth stored pin, so it is refused and nothing is written.
    model->togglePin("0000000000000016");
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(stored("0000000000000016"));
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Maximum of 5 pinned bookmarks reached."));
    EXPECT_EQ(model->pinnedCount(), 5);  // the stored pins, read again
}

TEST_F(BookmarksViewModelTest, GroupsKeepFullFoldersFirstAndTheSearchKeepsMatchingFoldersWhole) {
    load();
    EXPECT_EQ(shown(model->groupedBookmarks()), std::vector<std::string>{"-:"});

    // A name that is only whitespace creates no folder and returns an empty id.
    EXPECT_FALSE(model->createFolder("  \n "));
    const auto homework = model->createFolder("Homework");
    // The name is trimmed: the groups below show "Work".
    const auto work = model->createFolder("  Work\n");
    ASSERT_TRUE(homework && work);
    // The last successful create is reported, which is Work and not Homework.
    EXPECT_EQ(model->lastCreatedFolderId(), work);
    bookmark("0000000000000001", "Budget", *work);
    bookmark("0000000000000002", "Roadmap", *work);
    bookmark("0000000000000003", "Recipes");
    bookmark("0000000000000004", "Lost", 4242);  // a folder that no longer exists: with the unfiled
    load();
    // A folder holding bookmarks comes before the empty one, and the unfiled group comes last. It
    // also takes Lost, whose folder id 4242 names no folder. Titles are alphabetical there: Lost
    // comes before Recipes though it was inserted after it.
    EXPECT_EQ(shown(model->groupedBookmarks()),
              (std::vector<std::string>{"Work: Budget Roadmap", "Homework:", "-: Lost Recipes"}));

    struct Case {
        std::string query;
        std::vector<std::string> groups;
    };
    // The query is trimmed and matched in any case. "WORK" also matches inside "Homework". A
    // folder whose name matches is kept whole, even when empty. Otherwise only matching titles are
    // kept: "o" keeps both folders whole and Lost from the unfiled group, while "map" keeps only
    // Roadmap in Work. A query that matches nothing leaves no groups, not even the unfiled one.
    for (const auto& c : std::vector<Case>{{"  WORK ", {"Work: Budget Roadmap", "Homework:"}},
                                           {"rec", {"-: Recipes"}},
                                           {"o", {"Work: Budget Roadmap", "Homework:", "-: Lost"}},
                                           {"os", {"-: Lost"}},
                                           {"ost", {"-: Lost"}},
                                           {"map", {"Work: Roadmap"}},
                                           {"nothing like it", {}}}) {
        model->setSearchQuery(c.query);
        EXPECT_EQ(shown(model->filteredGroupedBookmarks()), c.groups) << c.query;
    }
    model->setSearchQuery("");

    model->renameFolder(*work, "   ");
    // Deleting Work sends Budget and Roadmap to the unfiled group, where they sort among the
    // others, and leaves Homework as the first group.
    model->deleteFolder(*work);
    load();
    EXPECT_EQ(shown(model->groupedBookmarks()),
              (std::vector<std::string>{"Homework:", "-: Budget Lost Recipes Roadmap"}));
}

// One rule for both lists: a bookmark whose folder was deleted behind their back (here by
// another program on the same file) shows with the unfiled ones, in the library and in the
// sidebar alike, and the key it holds is seen there.
TEST_F(BookmarksViewModelTest, BothListsShowABookmarkWhoseFolderIsGoneWithTheUnfiled) {
    const auto trips = model->createFolder("Trips");
    ASSERT_TRUE(trips);
    bookmark("0000000000000001", "Rome", *trips, "3");
    bookmark("0000000000000002", "Notes");
    {
        // A separate connection with foreign keys off removes the folder row and leaves Rome's
        // folder id in place, pointing at nothing.
        SQLite::Database file(database->dbQueue()->path(), SQLite::OPEN_READWRITE);
        file.exec("PRAGMA foreign_keys = OFF");
        file.exec("DELETE FROM bookmark_folder WHERE id = " + std::to_string(*trips));
    }
    load();
    // With its folder gone, Rome sorts after Notes in the unfiled group.
    EXPECT_EQ(shown(model->groupedBookmarks()), std::vector<std::string>{"-: Notes Rome"});
    const auto freeKeys = model->availableShortcutKeys();
    // Rome still holds 3, so 3 is not offered as free.
    EXPECT_EQ(std::count(freeKeys.begin(), freeKeys.end(), "3"), 0);

    SidebarViewModel sidebar(database, nullptr, SidebarViewModel::ConversationCache{});
    sidebar.loadBookmarks();
    ASSERT_EQ(sidebar.bookmarkGroups().size(), 1u);
    EXPECT_EQ(sidebar.bookmarkGroups()[0].folder, nullptr);
    std::vector<std::string> titles;
    for (const auto* item : sidebar.bookmarkGroups()[0].items) titles.push_back(item->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Notes", "Rome"}));
    // Both read the profile's one kept list rather than copies of their own.
    EXPECT_EQ(sidebar.bookmarkGroups()[0].items[1], &model->bookmarksWithShortcuts()[1].chat);
}

TEST_F(BookmarksViewModelTest, LoadShowsItsStateAndAFailedLoadSaysWhy) {
    // With true, isLoading is set at once and cleared when the read completes, and the load posts
    // once.
    model->loadBookmarks(true);
    EXPECT_TRUE(model->isLoading());
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(posts, 1);

    {
        SQLite::Database raw(database->dbQueue()->path().string(), SQLite::OPEN_READWRITE);
        // With the folder table dropped, the next load fails.
        raw.exec("DROP TABLE bookmark_folder");
    }
    model->loadBookmarks(true);
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    ASSERT_TRUE(model->errorMessage());
    // rfind from position 0 returns 0 only when the message starts with this prefix.
    EXPECT_EQ(model->errorMessage()->rfind("Failed to load bookmarks: ", 0), 0u);
    EXPECT_FALSE(model->isLoading());
    // The failed load adds no post to the one already counted.
    EXPECT_EQ(posts, 1);
}

TEST_F(BookmarksViewModelTest, AMoveChecksItsFolderAndDeletingAGoneBookmarkIsNoFailure) {
    BookmarkFolder work;
    work.name = "Work";
    // The folder is made through the repository, so the model does not learn of it until load().
    const auto workId = database->bookmarkFolderRepository().create(work);
    bookmark("000000000000000a", "Alpha", workId);
    load();

    // workId + 1 names no folder. The move returns false, sets the message and leaves the stored
    // folder as it was.
    EXPECT_FALSE(model->moveBookmark("000000000000000a", workId + 1));
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Failed to move bookmark."));
    EXPECT_EQ(database->bookmarkedChatRepository().fetchAll().at(0).folderId, workId);
    // An empty folder id moves the bookmark to the unfiled group.
    EXPECT_TRUE(model->moveBookmark("000000000000000a", std::nullopt));
    EXPECT_EQ(database->bookmarkedChatRepository().fetchAll().at(0).folderId, std::nullopt);

    model->deleteBookmark("000000000000000a");
    // The second delete finds nothing to delete and is not reported as an error.
    model->deleteBookmark("000000000000000a");
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(model->bookmarksWithShortcuts().empty());
    EXPECT_FALSE(model->errorMessage());
}

}  // namespace
}  // namespace tavrin
