/*
 * Tests SidebarViewModel's bookmark folders, and SidebarRows' layout of the sidebar column,
 * against the active profile's database. Each test gets it after the shared profiles and cached
 * database managers are reset. Tests insert folders and bookmarks straight through the
 * repositories, then call loadBookmarks so the model rereads them. The groups() and
 * bookmarkSection() helpers turn the model's groups and the built rows into short strings that are
 * compared as whole lists. SidebarRowsTest keeps one SidebarViewState that each test changes
 * between builds, as the user's searches and collapsed folders would.
 */
#include <gtest/gtest.h>

#include "storage/database/DatabaseDate.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "support/LogCapture.hpp"
#include "support/TempXdg.hpp"
#include "bridge/ChatConversationCacheManager.hpp"
#include "windows/SidebarRows.hpp"
#include "windows/SidebarViewModel.hpp"

namespace tavrin {
namespace {

// The sidebar's folder rules on a real profile database.
class SidebarViewModelTest : public ::testing::Test {
protected:
    // The reset comes before the database is fetched, so this test's database carries nothing from
    // an earlier test. The model gets a null second argument and a default ConversationCache with
    // none of its functions set.
    void SetUp() override {
        testing::resetSharedProfiles();
        DatabaseManager::removeAllCachedForTesting();
        database = testing::activeProfileDatabase();
        model = std::make_unique<SidebarViewModel>(database, nullptr, SidebarViewModel::ConversationCache{});
    }
    // Runs in reverse of SetUp: the model and the database pointer are released before the cached
    // managers are removed and the profiles reset.
    void TearDown() override {
        model.reset();
        database.reset();
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    // Writes past the model, so the model lists the bookmark only after its next loadBookmarks.
    // The url is built from the id, e.g. "/app/0123456789abcdef", and a nullopt folder leaves the
    // bookmark unfiled.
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
        // Keeps the model's group order; a group without a folder prints as "-", giving lines like
        // "Work: Trip" or "-: Loose Orphan".
        std::vector<std::string> shown;
        for (const auto& group : model->bookmarkGroups()) {
            std::string line = (group.folder ? group.folder->name : "-") + ":";
            for (const auto* item : group.items) line += " " + item->title;
            shown.push_back(line);
        }
        return shown;
    }

    // Members are destroyed in reverse order, so home and logs outlive database and model.
    testing::TempXdg home;
    testing::LogCapture logs;
    std::shared_ptr<DatabaseManager> database;
    std::unique_ptr<SidebarViewModel> model;
};

TEST_F(SidebarViewModelTest, FoldersAreCreatedTrimmedAndGroupTheirBookmarks) {
    // With no folders and no bookmarks there is no group at all, not even an empty unfiled one.
    model->loadBookmarks();
    EXPECT_TRUE(model->bookmarkGroups().empty());

    // Counts signalChanged emissions, so the blank-name case below can show that it changed
    // nothing.
    int changes = 0;
    auto connection = model->signalChanged().connect([&] { ++changes; });
    testing::LogCapture::clear();
    // A name of only whitespace is dropped before any write: no change signal and no "Failed" log
    // line.
    model->createFolder(" \n\t ");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(testing::LogCapture::count("Failed"), 0);

    // "  Work  " is stored trimmed, and the later "Work" is not merged with it. Two folders of the
    // same name each keep a group, and the groups come in name order ("Archive" first).
    model->createFolder("  Work  ");
    model->createFolder("Work");
    model->createFolder("Archive");
    // Empty folders each get a group; no unfiled group without unfiled bookmarks.
    EXPECT_EQ(groups(), (std::vector<std::string>{"Archive:", "Work:", "Work:"}));

    // Index 1 is a "Work" folder, the one whose group is listed first in the expectations below.
    const auto work = *model->folders()[1].id;
    bookmark("0123456789abcdef", "Trip", work);
    bookmark("1111111111111111", "Loose", std::nullopt);
    bookmark("2222222222222222", "Orphan", 9999);  // a folder that no longer exists: with the unfiled ones
    // Only this reload makes the three inserted bookmarks show.
    model->loadBookmarks();
    EXPECT_EQ(groups(), (std::vector<std::string>{"Archive:", "Work: Trip", "Work:", "-: Loose Orphan"}));

    // No reload is needed after assignFolder. The unfiled group disappears once it is empty. Items
    // read "Loose Orphan Trip", in title order, while they were inserted Trip, Loose, Orphan.
    model->assignFolder("1111111111111111", work);
    model->assignFolder("2222222222222222", work);
    EXPECT_EQ(groups(), (std::vector<std::string>{"Archive:", "Work: Loose Orphan Trip", "Work:"}));
    // A move into a folder that is gone by now is refused and changes nothing.
    testing::LogCapture::clear();
    // 4242 is no folder's id, so the test expects exactly one log line with this prefix and the
    // same groups as before.
    model->assignFolder("0123456789abcdef", 4242);
    EXPECT_EQ(testing::LogCapture::count("Failed to assign folder: "), 1);
    EXPECT_EQ(groups(), (std::vector<std::string>{"Archive:", "Work: Loose Orphan Trip", "Work:"}));
    // The colour passed here is what folders() reports for that folder right afterwards.
    model->updateFolderColor(work, std::string("purple"));
    EXPECT_EQ(model->folders()[1].color, std::optional<std::string>("purple"));
    // The slot captures the local changes by reference, so it is disconnected before the test body
    // returns.
    connection.disconnect();
}

TEST_F(SidebarViewModelTest, DeletingAFolderAsksWithItsCountAndUnfilesItsBookmarks) {
    model->createFolder("Work");
    model->createFolder("Empty");
    // folders() is in name order, so "Empty" is at index 0 although it was created after "Work".
    const auto empty = model->folders()[0];
    const auto work = model->folders()[1];
    // Each bookmark's title is its id, so the unfiled group below prints the ids.
    for (const char* id : {"0000000000000001", "0000000000000002", "0000000000000003"}) bookmark(id, id, work.id);
    model->loadBookmarks();

    // Only a folder holding bookmarks gets the second paragraph with its count (3 here); "Empty"
    // gets the question alone.
    EXPECT_EQ(model->deleteFolderMessage(work),
              "Are you sure you want to delete 'Work'?\n\n3 bookmark(s) in this folder will become unfiled.");
    EXPECT_EQ(model->deleteFolderMessage(empty), "Are you sure you want to delete 'Empty'?");
    // A copy of work with a new id and name: the question uses the name passed in ("Gone"), and no
    // count appears, so the count is looked up by id.
    BookmarkFolder unknown = work;
    unknown.id = 4242;
    unknown.name = "Gone";
    EXPECT_EQ(model->deleteFolderMessage(unknown), "Are you sure you want to delete 'Gone'?");

    // Without a reload, the three bookmarks move to the unfiled group, and the empty folder keeps
    // its group.
    model->deleteFolder(*work.id);
    EXPECT_EQ(groups(), (std::vector<std::string>{"Empty:", "-: 0000000000000001 0000000000000002 0000000000000003"}));
}

// The sidebar's column as the user sets it: searches and collapsed folders over the model's lists.
class SidebarRowsTest : public SidebarViewModelTest {
protected:
    // The bookmarks section as text: "Work 2" for a folder header ("> Work 2" collapsed),
    // "  title" for a bookmark in a folder, "title" for an unfiled one, "[search]" for the field.
    std::vector<std::string> bookmarkSection() const {
        // Each call builds rows fresh from the model and state. row.group and row.item index into
        // bookmarkGroups(), so both must come from the same model state.
        std::vector<std::string> shown;
        const auto& groups = model->bookmarkGroups();
        for (const auto& row : SidebarRows::build(*model, state).rows) {
            if (row.section != SidebarRow::Section::bookmarks) continue;
            switch (row.kind) {
                case SidebarRow::Kind::searchField: shown.push_back("[search]"); break;
                case SidebarRow::Kind::emptyState: shown.push_back("[empty]"); break;
                case SidebarRow::Kind::folderHeader:
                    shown.push_back((row.collapsed ? "> " : "") + groups[row.group].folder->name + " " +
                                    std::to_string(row.count));
                    break;
                case SidebarRow::Kind::bookmark:
                    shown.push_back((row.indented ? "  " : "") + groups[row.group].items[row.item]->title);
                    break;
                // Kinds such as section headers print nothing here.
                default: break;
            }
        }
        return shown;
    }
    // The row is returned through a static so the reference outlives the temporary build. It holds
    // the last bookmarks-section or gems-section header that matched, and if none matches it keeps
    // whatever an earlier call stored.
    const SidebarRow& header(SidebarRow::Section section) const {
        static SidebarRow found;
        for (const auto& row : SidebarRows::build(*model, state).rows) {
            if (row.kind == SidebarRow::Kind::sectionHeader && row.section == section) found = row;
        }
        return found;
    }

    // Default state for every test; tests set search flags, queries and collapsed folder ids on it
    // before building.
    SidebarViewState state;
};

TEST_F(SidebarRowsTest, BookmarkSearchMatchesTitlesOnlyAndCountsTheMatchesOfEachFolder) {
    model->loadBookmarks();
    // Searching is switched on before any bookmark exists.
    state.isSearchingBookmarks = true;
    // Nothing to list: the empty state, and neither the search toggle nor its field.
    EXPECT_EQ(bookmarkSection(), std::vector<std::string>{"[empty]"});
    EXPECT_FALSE(header(SidebarRow::Section::bookmarks).hasSearch);

    model->createFolder("Home");
    model->createFolder("Work");
    model->createFolder("Empty");
    // In name order the folders are Empty, Home, Work, hence indexes 1 and 2.
    const auto home = *model->folders()[1].id;
    const auto work = *model->folders()[2].id;
    bookmark("0000000000000001", "Groceries", home);
    bookmark("0000000000000002", "Trip to Rome", work);
    bookmark("0000000000000003", "Work plan", work);
    bookmark("0000000000000004", "Recipes", std::nullopt);
    model->loadBookmarks();
    EXPECT_TRUE(header(SidebarRow::Section::bookmarks).hasSearch);

    // Rows run search field, folder headers with their match counts, indented items, then unfiled
    // items. With an empty query every folder shows, even "Empty 0"; any typed query hides folders
    // without a match. Matching ignores case: "r" hits Groceries, Trip to Rome, Work plan and
    // Recipes, so the Work header reads "Work 2".
    const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"", {"[search]", "Empty 0", "Home 1", "  Groceries", "Work 2", "  Trip to Rome", "  Work plan", "Recipes"}},
        // A query equal to a folder's name but to no title hides the folder.
        {"home", {"[search]"}},
        {"ROME", {"[search]", "Work 1", "  Trip to Rome"}},
        {"r", {"[search]", "Home 1", "  Groceries", "Work 2", "  Trip to Rome", "  Work plan", "Recipes"}},
        // The query grows (the search narrows its last answer), then shrinks again.
        {"re", {"[search]", "Recipes"}},
        {"rec", {"[search]", "Recipes"}},
        {"r", {"[search]", "Home 1", "  Groceries", "Work 2", "  Trip to Rome", "  Work plan", "Recipes"}},
        // The query is taken as typed: a leading space matches no title that starts with the word.
        {" trip", {"[search]"}},
        {"nothing", {"[search]"}},
    };
    // The same state carries from row to row, so the table's order is what checks "re" to "rec"
    // narrowing and the later return to "r".
    for (const auto& [query, expected] : table) {
        state.bookmarkSearchQuery = query;
        EXPECT_EQ(bookmarkSection(), expected) << "query: '" << query << "'";
    }

    // A collapsed folder with matches shows its header only.
    state.collapsedFolders.insert(work);
    state.bookmarkSearchQuery = "rome";
    EXPECT_EQ(bookmarkSection(), (std::vector<std::string>{"[search]", "> Work 1"}));
}

TEST_F(SidebarRowsTest, GemsListThePinnedOnesUntilASearchIsTypedAndHistoryPagesByFive) {
    // Twelve unpinned chats plus one pinned chat, all returned by the cache's conversations
    // function.
    std::vector<ChatConversation> cached;
    for (int i = 1; i <= 12; ++i) cached.push_back({std::to_string(i), "Chat " + std::to_string(i), "/app/x", false});
    cached.push_back({"p", "Pinned chat", "/app/p", true});
    SidebarViewModel::ConversationCache cache;
    cache.make = [] { return std::make_shared<ChatConversationCacheManager>(); };
    cache.conversations = [&](const ChatConversationCacheManager&) { return cached; };
    // Replaces the model from SetUp with one built on this cache.
    model = std::make_unique<SidebarViewModel>(database, nullptr, cache);

    // Lists gem titles and marks the gems section's empty state as "[no gems]".
    const auto shown = [&] {
        std::vector<std::string> lines;
        const auto layout = SidebarRows::build(*model, state);
        for (const auto& row : layout.rows) {
            if (row.kind == SidebarRow::Kind::gem) lines.push_back(layout.gems[row.item].title);
            if (row.kind == SidebarRow::Kind::emptyState && row.section == SidebarRow::Section::gems) {
                lines.push_back("[no gems]");
            }
        }
        return lines;
    };
    model->loadGems();
    // With no gems stored, the section shows its empty state and its header has no search toggle.
    EXPECT_EQ(shown(), std::vector<std::string>{"[no gems]"});
    EXPECT_FALSE(header(SidebarRow::Section::gems).hasSearch);

    // The repository's sync is run inside a write on the database queue, with the handle that
    // write passes in.
    database->dbQueue()->write([&](auto& db) {
        database->gemRepository().sync(db, {{"aaaaaaaaaaaa", "Writer"}, {"bbbbbbbbbbbb", "Code Helper"}});
    });
    model->loadGems();
    // Gems but none pinned: the header with its search, and nothing under it.
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(header(SidebarRow::Section::gems).hasSearch);
    database->gemRepository().togglePin("aaaaaaaaaaaa");
    model->loadGems();
    EXPECT_EQ(shown(), std::vector<std::string>{"Writer"});
    state.isSearchingGems = true;
    EXPECT_EQ(shown(), std::vector<std::string>{"Writer"});  // an empty query keeps the pinned ones
    state.gemSearchQuery = "code";
    // A typed query searches all gems, pinned or not: "code" finds only the unpinned "Code Helper"
    // and drops the pinned "Writer".
    EXPECT_EQ(shown(), std::vector<std::string>{"Code Helper"});

    // History: five unpinned at a time, "View more" while more are cached; a search finds all.
    const auto history = [&] {
        std::vector<std::string> lines;
        const auto layout = SidebarRows::build(*model, state);
        for (const auto& row : layout.rows) {
            if (row.kind == SidebarRow::Kind::conversation) lines.push_back(layout.conversations[row.item].title);
            if (row.kind == SidebarRow::Kind::viewMore) lines.push_back("[more]");
        }
        return lines;
    };
    // Five unpinned chats plus the "[more]" row make 6 lines; the pinned chat is not among them.
    EXPECT_EQ(history().size(), 6u);
    EXPECT_EQ(history().back(), "[more]");
    // Two more pages would reach 15 chats, but only 12 unpinned ones are cached, so all 12 show
    // and "[more]" goes away.
    model->showMoreHistory();
    model->showMoreHistory();
    EXPECT_EQ(history().size(), 12u);
    EXPECT_NE(history().back(), "[more]");
    state.isSearchingHistory = true;
    // "pinned" matches only the pinned chat's title, and history never lists pinned chats.
    state.historySearchQuery = "pinned";
    EXPECT_TRUE(history().empty());
    // Ignoring case, "chat 1" matches Chat 1, 10, 11 and 12, listed in the cache's order.
    state.historySearchQuery = "chat 1";
    EXPECT_EQ(history(), (std::vector<std::string>{"Chat 1", "Chat 10", "Chat 11", "Chat 12"}));
}

}  // namespace
}  // namespace tavrin
