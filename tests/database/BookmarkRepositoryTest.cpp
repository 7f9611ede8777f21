/*
 * Exercises the bookmark and folder repositories against a real database supplied by the
 * DatabaseTest fixture. The fixture's chat helper builds a bookmark with a fixed timestamp, a URL
 * made from the conversation id, and no id or folder, so rows can be compared field by field once
 * the database assigns an id. Tests write through the repositories and then check results in one
 * of two ways: through the repositories' own reads, or through raw SQL via texts and integer,
 * which open a separate read-only connection to the same file. Parameterised menu cases cover how
 * fetchMenuSelection splits its limit between pinned and unpinned bookmarks.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <functional>
#include <set>

#include "DatabaseTestSupport.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono;

class BookmarkRepositoryTest : public DatabaseTest {
protected:
    // Both accessors hand out references owned by manager, so they are only usable between the
    // fixture's SetUp and TearDown.
    const BookmarkedChatRepository& chats() const { return manager->bookmarkedChatRepository(); }
    const BookmarkFolderRepository& folders() const { return manager->bookmarkFolderRepository(); }

    // The id is left empty so that insert lets the database assign one. The URL is derived from
    // the conversation, so "c1" gives "/app/c1". The timestamp carries 345 ms so that the stored
    // text must keep its milliseconds.
    static BookmarkedChat chat(const std::string& conversation, const std::string& title, bool pinned = false,
                               std::optional<std::string> key = std::nullopt) {
        return BookmarkedChat{std::nullopt,   conversation,
                              title,          "/app/" + conversation,
                              std::move(key), sys_days{year{2024} / May / 1} + hours{12} + milliseconds{345},
                              pinned,         std::nullopt};
    }

    // Pinned bookmarks get conversation "p<i>" and title "Pinned <i>"; the others get "u<i>" and
    // "Other <i>". Every case here has at most 7 pinned, so the pinned titles sort in index order.
    void addChats(int pinned, int unpinned) const {
        for (int i = 0; i < pinned; ++i)
            chats().insert(chat("p" + std::to_string(i), "Pinned " + std::to_string(i), true));
        for (int i = 0; i < unpinned; ++i) chats().insert(chat("u" + std::to_string(i), "Other " + std::to_string(i)));
    }

    // Keeps the list's order, so comparing the result checks ordering as well as content.
    static std::vector<std::string> titles(const std::vector<BookmarkedChat>& list) {
        std::vector<std::string> result;
        for (const auto& c : list) result.push_back(c.title);
        return result;
    }
};

TEST_F(BookmarkRepositoryTest, InsertedBookmarkReadsBackWithEveryField) {
    auto original = chat("0123456789abcdef", "Trip plans", true, "3");
    original.folderId = 42;
    chats().insert(original);
    auto all = chats().fetchAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].id.has_value());
    // The database-assigned id is copied back so that the comparison below covers every other
    // field exactly.
    original.id = all[0].id;
    EXPECT_EQ(all[0], original);
    // Read as raw column text, which shows the stored form: a space between date and time, and
    // exactly three millisecond digits (here .345).
    EXPECT_EQ(texts("SELECT date_bookmarked FROM bookmarked_chat"),
              std::vector<std::string>{"2024-05-01 12:00:00.345"});
    EXPECT_TRUE(chats().isBookmarked("0123456789abcdef"));
    EXPECT_FALSE(chats().isBookmarked("ffffffffffffffff"));
}

// Without the FAIL, an insert that silently succeeded would pass the test.
TEST_F(BookmarkRepositoryTest, SecondBookmarkOfAConversationFailsAndChangesNothing) {
    chats().insert(chat("c1", "First"));
    try {
        chats().insert(chat("c1", "Second", true, "1"));
        FAIL() << "expected a UNIQUE violation";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.isConstraintViolation());
    }
    // The rejected insert must not act as an upsert: the first row keeps its title, its pin state
    // and its missing key.
    auto all = chats().fetchAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].title, "First");
    EXPECT_FALSE(all[0].isPinned);
    EXPECT_FALSE(all[0].shortcutKey);
}

TEST_F(BookmarkRepositoryTest, ListsAreInByteOrderOfTitle) {
    for (const char* title : {"alpha", "Beta", "beta", "Alpha", "_x"}) chats().insert(chat(title, title));
    // Plain byte order puts uppercase (0x41 and up) before '_' (0x5F) before lowercase (0x61 and
    // up). A case-insensitive or locale collation would interleave "alpha" and "Alpha".
    EXPECT_EQ(titles(chats().fetchAll()), (std::vector<std::string>{"Alpha", "Beta", "_x", "alpha", "beta"}));
    auto withKeys = chats().fetchAllWithShortcuts();
    ASSERT_EQ(withKeys.size(), 5u);
    EXPECT_EQ(withKeys[0].chat.title, "Alpha");
    // A wrapper around a chat with no id reports id() as 0.
    EXPECT_EQ((BookmarkedChatWithShortcut{chat("x", "x"), "5"}.id()), 0);
}

// The sorted list is kept between reads and read again after any change: through the
// repository, through other SQL on the same connection, or by another connection.
TEST_F(BookmarkRepositoryTest, TheKeptListIsReadAgainAfterEveryKindOfChange) {
    chats().insert(chat("c1", "Beta"));
    const BookmarkedChatRepository copy = chats();  // a view model's copy shares the kept list
    // The result is dereferenced to reach its entries. The copy made above must return the same
    // value as the original.
    const auto first = chats().sortedWithShortcuts();
    EXPECT_EQ(copy.sortedWithShortcuts(), first);

    // Each change alters a title, so the sorted list must differ afterwards. The last two changes
    // bypass the repository entirely, so the kept list has to be dropped by observing the database
    // itself, not by repository calls.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"insert", [&] { chats().insert(chat("c2", "Alpha")); }},
        {"rename", [&] { chats().updateTitle("c2", "Gamma"); }},
        {"same connection, other SQL",
         [&] {
             manager->dbQueue()->write([](DatabaseConnection& db) {
                 db.execute("UPDATE bookmarked_chat SET title = 'Delta' WHERE conversation_id = 'c1'");
             });
         }},
        {"other connection",
         [&] {
             // A separate SQLite connection on the same file, outside the manager's queue.
             SQLite::Database other(manager->dbQueue()->path().string(), SQLite::OPEN_READWRITE);
             other.exec("UPDATE bookmarked_chat SET title = 'Epsilon' WHERE conversation_id = 'c2'");
         }},
    };
    auto before = first;
    // Titles go from {Beta} to {Alpha, Beta}, {Beta, Gamma}, {Delta, Gamma}, and finally {Delta,
    // Epsilon}.
    for (const auto& [name, change] : changes) {
        change();
        const auto after = copy.sortedWithShortcuts();
        EXPECT_NE(after, before) << name;
        EXPECT_EQ(chats().sortedWithShortcuts(), after) << name << ": kept until the next change";
        std::vector<std::string> read;
        for (const auto& entry : *after) read.push_back(entry.chat.title);
        // The kept list must match fetchAll's title order entry for entry.
        EXPECT_EQ(read, titles(chats().fetchAll())) << name;
        before = after;
    }
    std::vector<std::string> last;
    for (const auto& entry : *before) last.push_back(entry.chat.title);
    EXPECT_EQ(last, (std::vector<std::string>{"Delta", "Epsilon"}));
}

TEST_F(BookmarkRepositoryTest, ShortcutKeysAreSetLookedUpAndCleared) {
    chats().insert(chat("c1", "One"));
    chats().insert(chat("c2", "Two"));
    chats().updateShortcut("c2", "7");
    EXPECT_TRUE(chats().isShortcutKeyInUse("7"));
    EXPECT_EQ(chats().conversationIdForShortcutKey("7"), "c2");
    EXPECT_EQ(chats().bookmarkForShortcutKey("7")->title, "Two");
    // Index 1 because "Two" sorts after "One".
    EXPECT_EQ(chats().fetchAllWithShortcuts()[1].shortcutKey, "7");

    chats().updateShortcut("c2", std::nullopt);
    // texts renders SQL NULL as the word "NULL", so this proves the key is cleared to NULL rather
    // than to an empty string.
    EXPECT_EQ(texts("SELECT shortcut_key FROM bookmarked_chat WHERE conversation_id = 'c2'"),
              std::vector<std::string>{"NULL"});
    EXPECT_FALSE(chats().isShortcutKeyInUse("7"));
    EXPECT_FALSE(chats().conversationIdForShortcutKey("7"));
    EXPECT_FALSE(chats().bookmarkForShortcutKey("7"));

    // Unknown conversations change nothing and raise nothing.
    chats().updateShortcut("missing", "1");
    chats().updateTitle("missing", "Ghost");
    chats().togglePin("missing");
    chats().updateFolder("missing", 3);
    chats().remove("missing");
    EXPECT_EQ(titles(chats().fetchAll()), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(BookmarkRepositoryTest, TitleFolderPinAndDeleteChangeOnlyTheirBookmark) {
    chats().insert(chat("c1", "One"));
    chats().insert(chat("c2", "Two"));
    chats().updateTitle("c1", "Renamed");
    chats().updateFolder("c1", 9);
    chats().togglePin("c1");
    auto all = chats().fetchAll();
    ASSERT_EQ(all.size(), 2u);
    // c1 is first because "Renamed" sorts before "Two"; the second row shows the untouched
    // bookmark.
    EXPECT_EQ(all[0].title, "Renamed");
    EXPECT_EQ(all[0].folderId, 9);
    EXPECT_TRUE(all[0].isPinned);
    EXPECT_EQ(all[1].folderId, std::nullopt);
    EXPECT_FALSE(all[1].isPinned);

    // A second toggle returns to unpinned.
    chats().togglePin("c1");
    chats().updateFolder("c1", std::nullopt);
    EXPECT_FALSE(chats().fetchAll()[0].isPinned);
    EXPECT_EQ(chats().fetchAll()[0].folderId, std::nullopt);

    chats().remove("c1");
    EXPECT_EQ(titles(chats().fetchAll()), std::vector<std::string>{"Two"});
}

// A pin is stored as the value asked for, and a pin past the limit is refused in the same
// write that counts the stored pins; the keys held are read without the bookmarks.
TEST_F(BookmarkRepositoryTest, APinIsWrittenAsAskedAndRefusedAtTheLimitInOneWrite) {
    // c0 and c1 start pinned, c2 and c3 do not, so the pinned count already equals the limit of 2.
    for (int i = 0; i < 4; ++i) chats().insert(chat("c" + std::to_string(i), "T" + std::to_string(i), i < 2));
    EXPECT_TRUE(chats().setPinned("c0", true, 2));  // already pinned: stays so, whatever the count
    // Refused because 2 pins are stored and the limit is 2.
    EXPECT_FALSE(chats().setPinned("c2", true, 2));
    // Unpinning drops the count to 1, which leaves room for c2 below.
    EXPECT_TRUE(chats().setPinned("c1", false, 2));
    EXPECT_TRUE(chats().setPinned("c1", false, 2));  // unpinning twice leaves it unpinned
    EXPECT_TRUE(chats().setPinned("c2", true, 2));
    std::vector<bool> pins;
    for (const auto& c : chats().fetchAll()) pins.push_back(c.isPinned);
    // In title order T0..T3, c0 and c2 end up pinned and c1 and c3 do not.
    EXPECT_EQ(pins, (std::vector<bool>{true, false, true, false}));
    // An unknown conversation reports success with nothing written.
    EXPECT_TRUE(chats().setPinned("nobody", true, 5));

    chats().updateShortcut("c3", "7");
    chats().updateShortcut("c1", "2");
    // No order is relied on, so the keys are sorted before comparing.
    auto keys = chats().heldShortcutKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"2", "7"}));
}

// The numbers of bookmarks to insert, the limit passed to fetchMenuSelection, and how many pinned
// and unpinned entries the selection must hold.
struct MenuCase {
    int pinned;
    int unpinned;
    std::size_t limit;
    std::size_t pinnedExpected;
    std::size_t unpinnedExpected;
};

class BookmarkMenuTest : public BookmarkRepositoryTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(BookmarkMenuTest, PinnedByTitleThenDistinctRandomOthers) {
    const auto& c = GetParam();
    addChats(c.pinned, c.unpinned);
    auto selection = chats().fetchMenuSelection(c.limit);
    ASSERT_EQ(selection.size(), c.pinnedExpected + c.unpinnedExpected);
    // Pinned entries come first, in title order, which here is index order.
    for (std::size_t i = 0; i < c.pinnedExpected; ++i) EXPECT_EQ(selection[i].title, "Pinned " + std::to_string(i));
    std::set<std::string> others;
    for (std::size_t i = c.pinnedExpected; i < selection.size(); ++i) {
        EXPECT_FALSE(selection[i].isPinned);
        // Collected in a set, so a size equal to the expected count also proves there are no
        // repeats.
        others.insert(selection[i].conversationId);
    }
    EXPECT_EQ(others.size(), c.unpinnedExpected);
}

// In {7,4,5}, pinned bookmarks fill the whole limit and leave 0 others. In {2,10,5}, the 2 pinned
// are followed by 3 random others. A limit of 0 returns nothing, even with bookmarks stored.
INSTANTIATE_TEST_SUITE_P(Menu, BookmarkMenuTest,
                         ::testing::Values(MenuCase{7, 4, 5, 5, 0}, MenuCase{2, 10, 5, 2, 3}, MenuCase{0, 2, 5, 0, 2},
                                           MenuCase{0, 0, 5, 0, 0}, MenuCase{3, 3, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<MenuCase>& param) {
                             const auto& c = param.param;
                             return "Pinned" + std::to_string(c.pinned) + "Unpinned" + std::to_string(c.unpinned) +
                                    "Limit" + std::to_string(c.limit);
                         });

TEST_F(BookmarkRepositoryTest, MenuSelectionOfOthersIsDrawnAnewAndCoversAll) {
    addChats(0, 6);
    std::set<std::string> seenFirst;
    std::set<std::vector<std::string>> orders;
    // Draws 2 of 6 up to 200 times, stopping once every chat has been seen first and at least two
    // orders have appeared. This shows the random part is drawn anew on each call. If the choice
    // is uniform, missing any chat after 200 draws has a chance of about 6×(5/6)^200.
    for (int i = 0; i < 200 && (seenFirst.size() < 6 || orders.size() < 2); ++i) {
        auto selection = chats().fetchMenuSelection(2);
        seenFirst.insert(selection.at(0).conversationId);
        orders.insert(titles(selection));
    }
    EXPECT_EQ(seenFirst.size(), 6u);
    EXPECT_GE(orders.size(), 2u);
}

TEST_F(BookmarkRepositoryTest, FoldersAreCreatedListedRenamedAndColoured) {
    const auto created = sys_days{year{2023} / March / 4} + hours{5} + milliseconds{678};
    for (const char* name : {"work", "Personal"})
        folders().create(BookmarkFolder{std::nullopt, name, created, std::nullopt});
    auto all = folders().fetchAll();
    ASSERT_EQ(all.size(), 2u);
    // "Personal" sorts before "work" by byte; a folder with no colour displays as blue.
    EXPECT_EQ(all[0].name, "Personal");
    EXPECT_EQ(all[0].dateCreated, created);
    EXPECT_EQ(all[0].displayColor(), FolderColor::blue);

    // all[1] is "work". After the rename to "Work" it still sorts after "Personal".
    const auto id = *all[1].id;
    folders().rename(id, "Work");
    folders().updateColor(id, "purple");
    all = folders().fetchAll();
    EXPECT_EQ(all[1].name, "Work");
    EXPECT_EQ(all[1].displayColor(), FolderColor::purple);

    folders().updateColor(id, std::nullopt);
    EXPECT_EQ(texts("SELECT color FROM bookmark_folder WHERE id = " + std::to_string(id)),
              std::vector<std::string>{"NULL"});
    // An unrecognised raw value is accepted on write but displays as blue.
    folders().updateColor(id, "chartreuse");
    EXPECT_EQ(folders().fetchAll()[1].displayColor(), FolderColor::blue);

    // An id that names no folder changes nothing and throws nothing.
    folders().rename(9999, "Ghost");
    folders().updateColor(9999, "red");
    EXPECT_EQ(integer("SELECT COUNT(*) FROM bookmark_folder"), 2);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM bookmark_folder WHERE name = 'Ghost' OR color = 'red'"), 0);
}

TEST_F(BookmarkRepositoryTest, DeletingAFolderUnfilesItsBookmarksAllOrNothing) {
    folders().create(BookmarkFolder{std::nullopt, "Trips", DatabaseDate::now(), "green"});
    const auto id = *folders().fetchAll()[0].id;
    for (const char* c : {"a", "b", "c"}) {
        chats().insert(chat(c, c));
        chats().updateFolder(c, id);
    }
    chats().insert(chat("d", "d"));
    // "d" is filed under a different folder id, so the later checks show that removal touches only
    // the removed folder's rows.
    chats().updateFolder("d", id + 1);

    // A folder row that cannot be deleted leaves the bookmarks filed.
    exec("CREATE TRIGGER keep_folder BEFORE DELETE ON bookmark_folder BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // The trigger aborts the delete, so remove throws. All three bookmarks keep their folder,
    // which shows the unfiling is undone along with the delete.
    EXPECT_THROW(folders().remove(id), DatabaseError);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM bookmarked_chat WHERE folder_id = " + std::to_string(id)), 3);
    exec("DROP TRIGGER keep_folder");

    folders().remove(id);
    EXPECT_TRUE(folders().fetchAll().empty());
    EXPECT_EQ(integer("SELECT COUNT(*) FROM bookmarked_chat WHERE folder_id IS NULL"), 3);
    // The bookmark in the other folder keeps its folder id.
    EXPECT_EQ(integer("SELECT folder_id FROM bookmarked_chat WHERE conversation_id = 'd'"), id + 1);
}

TEST(FolderColorTest, RawValuesRoundTripInOrder) {
    std::vector<std::string> raws;
    // allFolderColors fixes the order; each raw value must parse back to its colour.
    for (auto color : allFolderColors) {
        raws.emplace_back(rawValue(color));
        EXPECT_EQ(folderColorFromRawValue(rawValue(color)), color);
    }
    EXPECT_EQ(raws, (std::vector<std::string>{"red", "orange", "yellow", "green", "blue", "purple", "pink", "brown",
                                              "gray"}));
    // Parsing is case-sensitive.
    EXPECT_FALSE(folderColorFromRawValue("Red"));
}

}  // namespace
}  // namespace tavrin::testing
