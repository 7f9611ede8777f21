#include <gtest/gtest.h>

#include "storage/database/DatabaseDate.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/LogCapture.hpp"
#include "support/TempXdg.hpp"
#include "windows/SidebarViewModel.hpp"

namespace tavrin {
namespace {

// The sidebar's folder rules on a real profile database.
class SidebarViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProfileManager::resetSharedForTesting();
        DatabaseManager::removeAllCachedForTesting();
        database = DatabaseManager::forProfile(ProfileManager::shared().activeProfileId());
        model = std::make_unique<SidebarViewModel>(database, nullptr, SidebarViewModel::ConversationCache{});
    }
    void TearDown() override {
        model.reset();
        database.reset();
        DatabaseManager::removeAllCachedForTesting();
        ProfileManager::resetSharedForTesting();
    }

    void bookmark(const std::string& id, const std::string& title, std::optional<std::int64_t> folder) {
        BookmarkedChat chat;
        chat.conversationId = id;
        chat.title = title;
        chat.url = "/app/" + id;
        chat.dateBookmarked = DatabaseDate::now();
        chat.folderId = folder;
        database->bookmarkedChatRepository().insert(chat);
    }

    // Each group as "folder: titles", the unfiled one as "-: titles".
    std::vector<std::string> groups() const {
        std::vector<std::string> shown;
        for (const auto& group : model->bookmarkGroups()) {
            std::string line = (group.folder ? group.folder->name : "-") + ":";
            for (const auto& item : group.items) line += " " + item.title;
            shown.push_back(line);
        }
        return shown;
    }

    testing::TempXdg home;
    testing::LogCapture logs;
    std::shared_ptr<DatabaseManager> database;
    std::unique_ptr<SidebarViewModel> model;
};

TEST_F(SidebarViewModelTest, FoldersAreCreatedTrimmedAndGroupTheirBookmarks) {
    model->loadBookmarks();
    EXPECT_TRUE(model->bookmarkGroups().empty());

    int changes = 0;
    auto connection = model->signalChanged().connect([&] { ++changes; });
    testing::LogCapture::clear();
    model->createFolder(" \n\t ");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(testing::LogCapture::count("Failed"), 0);

    model->createFolder("  Work  ");
    model->createFolder("Work");
    model->createFolder("Archive");
    // Empty folders each get a group; no unfiled group without unfiled bookmarks.
    EXPECT_EQ(groups(), (std::vector<std::string>{"Archive:", "Work:", "Work:"}));

    const auto work = *model->folders()[1].id;
    bookmark("0123456789abcdef", "Trip", work);
    bookmark("1111111111111111", "Loose", std::nullopt);
    bookmark("2222222222222222", "Orphan", 9999);  // a folder that no longer exists: shown nowhere
    model->loadBookmarks();
    EXPECT_EQ(groups(), (std::vector<std::string>{"Archive:", "Work: Trip", "Work:", "-: Loose"}));

    model->assignFolder("1111111111111111", work);
    EXPECT_EQ(groups(), (std::vector<std::string>{"Archive:", "Work: Loose Trip", "Work:"}));
    model->updateFolderColor(work, std::string("purple"));
    EXPECT_EQ(model->folders()[1].color, std::optional<std::string>("purple"));
    connection.disconnect();
}

TEST_F(SidebarViewModelTest, DeletingAFolderAsksWithItsCountAndUnfilesItsBookmarks) {
    model->createFolder("Work");
    model->createFolder("Empty");
    const auto empty = model->folders()[0];
    const auto work = model->folders()[1];
    for (const char* id : {"0000000000000001", "0000000000000002", "0000000000000003"}) bookmark(id, id, work.id);
    model->loadBookmarks();

    EXPECT_EQ(model->deleteFolderMessage(work),
              "Are you sure you want to delete 'Work'?\n\n3 bookmark(s) in this folder will become unfiled.");
    EXPECT_EQ(model->deleteFolderMessage(empty), "Are you sure you want to delete 'Empty'?");
    BookmarkFolder unknown = work;
    unknown.id = 4242;
    unknown.name = "Gone";
    EXPECT_EQ(model->deleteFolderMessage(unknown), "Are you sure you want to delete 'Gone'?");

    model->deleteFolder(*work.id);
    EXPECT_EQ(groups(), (std::vector<std::string>{"Empty:", "-: 0000000000000001 0000000000000002 0000000000000003"}));
}

}  // namespace
}  // namespace tavrin
