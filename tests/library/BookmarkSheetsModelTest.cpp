/*
 * Checks BookmarkSheetsModel's rename and organize on real profile databases. Each returns nullopt
 * on success or a message on failure. A rename toasts and posts bookmarksDidChange only after its
 * write, while a refused move is also shown as a toast. A model built on another profile's
 * DatabaseManager writes only there. SetUp clears the shared profiles and the DatabaseManager
 * cache so each test opens a fresh active-profile database and counts change posts. breakTable
 * drops a table behind the model to make its next write fail.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "storage/database/DatabaseDate.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "library/BookmarkSheetsModel.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/ToastManager.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

// The rename and organize sheets' writes on real profile databases, and what the user is told.
class BookmarkSheetsModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::resetSharedProfiles();
        DatabaseManager::removeAllCachedForTesting();
        database = testing::activeProfileDatabase();
        // The token is held for the whole test, and posts counts every bookmarksDidChange post
        // made while it lives.
        observer = NotificationCenter::defaultCenter().observe(notifications::bookmarksDidChange, [this] { ++posts; });
    }
    void TearDown() override {
        // Releases the test's reference before the cache is cleared and the profiles are reset.
        database.reset();
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    static void bookmark(DatabaseManager& db, const std::string& id, const std::string& title) {
        BookmarkedChat chat;
        chat.conversationId = id;
        chat.title = title;
        chat.url = "/app/" + id;
        chat.dateBookmarked = DatabaseDate::now();
        db.bookmarkedChatRepository().insert(chat);
    }
    // Returns the id that create gives the new folder, used as the move target.
    static std::int64_t folder(DatabaseManager& db, const std::string& name) {
        BookmarkFolder folder;
        folder.name = name;
        folder.dateCreated = DatabaseDate::now();
        return db.bookmarkFolderRepository().create(folder);
    }
    static std::optional<BookmarkedChat> stored(DatabaseManager& db, const std::string& id) {
        for (auto& chat : db.bookmarkedChatRepository().fetchAll()) {
            if (chat.conversationId == id) return chat;
        }
        return std::nullopt;
    }
    std::vector<std::string> toastTitles() const {
        std::vector<std::string> titles;
        for (const auto& toast : toasts->toasts()) titles.push_back(toast.title);
        return titles;
    }
    void breakTable(const std::string& table) {
        // A second connection to the same file, found through the queue's path, so the model's own
        // connection sees the table gone.
        SQLite::Database raw(database->dbQueue()->path().string(), SQLite::OPEN_READWRITE);
        raw.exec("DROP TABLE " + table);
    }

    testing::TempXdg home;
    testing::LogCapture logs;
    std::shared_ptr<DatabaseManager> database;
    std::shared_ptr<ToastManager> toasts = std::make_shared<ToastManager>();
    ObserverToken observer;
    int posts = 0;
};

TEST_F(BookmarkSheetsModelTest, RenameToastsAndPostsOnlyAfterTheWriteAndAFailureSaysWhy) {
    bookmark(*database, "000000000000000a", "Old");
    BookmarkSheetsModel model(database, toasts);

    // Surrounding spaces and the trailing newline are trimmed before storing and before quoting in
    // the toast.
    EXPECT_EQ(model.rename("000000000000000a", "  New title \n"), std::nullopt);
    EXPECT_EQ(stored(*database, "000000000000000a")->title, "New title");
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Bookmark renamed to 'New title'"});
    EXPECT_EQ(posts, 1);

    breakTable("bookmarked_chat");
    auto failure = model.rename("000000000000000a", "Again");
    ASSERT_TRUE(failure);
    // rfind at position 0 is a starts-with check. The message must also carry the underlying
    // error, which names the dropped table.
    EXPECT_EQ(failure->rfind("Failed to rename bookmark: ", 0), 0u) << *failure;
    EXPECT_NE(failure->find("bookmarked_chat"), std::string::npos) << *failure;
    // A failed rename adds no toast and posts nothing.
    EXPECT_EQ(toastTitles().size(), 1u);
    EXPECT_EQ(posts, 1);
}

TEST_F(BookmarkSheetsModelTest, OrganizeSaysOrganizedOnlyWhenTheMoveWasWritten) {
    bookmark(*database, "000000000000000a", "Alpha");
    const auto work = folder(*database, "Work");
    BookmarkSheetsModel model(database, toasts);

    EXPECT_EQ(model.organize("000000000000000a", work), std::nullopt);
    EXPECT_EQ(stored(*database, "000000000000000a")->folderId, work);
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Bookmark organized"});

    // A folder deleted while the picker was open: refused, the bookmark stays, the user is told.
    auto failure = model.organize("000000000000000a", work + 100);
    EXPECT_EQ(failure, std::optional<std::string>("Failed to move bookmark."));
    EXPECT_EQ(stored(*database, "000000000000000a")->folderId, work);
    EXPECT_EQ(toastTitles(), (std::vector<std::string>{"Bookmark organized", "Failed to move bookmark."}));

    // nullopt moves the bookmark back to unfiled.
    EXPECT_EQ(model.organize("000000000000000a", std::nullopt), std::nullopt);
    EXPECT_EQ(stored(*database, "000000000000000a")->folderId, std::nullopt);
}

TEST_F(BookmarkSheetsModelTest, AWindowOfAnotherProfileRenamesAndFilesInItsOwnDatabase) {
    auto& profiles = testing::sharedProfiles();
    profiles.createProfile("Work", "briefcase");
    std::string otherId;
    for (const auto& profile : profiles.profiles()) {
        if (profile.id != profiles.activeProfileId()) otherId = profile.id;
    }
    ASSERT_FALSE(otherId.empty());
    auto other = DatabaseManager::forProfile(testing::sharedProfiles(), otherId);
    bookmark(*other, "000000000000000b", "Theirs");
    const auto shelf = folder(*other, "Shelf");
    // The same conversation id exists in both databases, so any write to the wrong one would show
    // below.
    bookmark(*database, "000000000000000b", "Ours");

    BookmarkSheetsModel model(other, toasts);
    model.prepareOrganize();
    // Folders are loaded asynchronously. Running the main loop for 20 ms lets them arrive before
    // the list is read.
    testing::runMainLoopFor(std::chrono::milliseconds(20));
    ASSERT_EQ(model.organizeViewModel().folders().size(), 1u);
    EXPECT_EQ(model.organizeViewModel().folders()[0].name, "Shelf");

    EXPECT_EQ(model.organize("000000000000000b", shelf), std::nullopt);
    EXPECT_EQ(model.rename("000000000000000b", "Renamed"), std::nullopt);
    EXPECT_EQ(stored(*other, "000000000000000b")->folderId, shelf);
    EXPECT_EQ(stored(*other, "000000000000000b")->title, "Renamed");
    // The active profile's copy keeps its own title and stays unfiled.
    EXPECT_EQ(stored(*database, "000000000000000b")->folderId, std::nullopt);
    EXPECT_EQ(stored(*database, "000000000000000b")->title, "Ours");
}

}  // namespace
}  // namespace tavrin
