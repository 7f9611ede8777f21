/*
 * Tests the gem and gem-shortcut repositories: merging scraped lists, title order, shortcut keys,
 * pins and menu selection. merge runs sync inside a single write on the repository's queue,
 * because sync takes a connection from its caller; a failing merge must leave the table unchanged.
 * stored renders each row as text ordered by position, so the whole table's state is compared in
 * one expectation. Shortcut keys live in their own table keyed by gem id and can outlive or
 * precede the gem.
 */
#include <gtest/gtest.h>

#include <set>

#include "DatabaseTestSupport.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin::testing {
namespace {

class GemRepositoryTest : public DatabaseTest {
protected:
    const GemRepository& gems() const { return manager->gemRepository(); }
    const GemShortcutRepository& shortcuts() const { return manager->gemShortcutRepository(); }

    void merge(const std::vector<ScrapedGem>& scraped) const {
        gems().dbQueue()->write([&](DatabaseConnection& db) { gems().sync(db, scraped); });
    }

    // "id title position pinned" per stored gem, by position.
    std::vector<std::string> stored() const {
        // is_pinned shows as 0 or 1.
        return texts("SELECT gem_id || ' ' || title || ' ' || position || ' ' || is_pinned FROM gem ORDER BY position");
    }

    // Zero-padded to 12 lowercase hex digits, so 10 becomes "00000000000a".
    static std::string hexId(int n) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%012x", n);
        return buffer;
    }
};

TEST_F(GemRepositoryTest, MergeNumbersNewGemsInListOrder) {
    // New gems are numbered 1, 2, 3 in list order, not by id; the empty merge below removes
    // nothing.
    merge({{"cccccccccccc", "Writer"}, {"aaaaaaaaaaaa", "Coder"}, {"bbbbbbbbbbbb", "Tutor"}});
    EXPECT_EQ(stored(), (std::vector<std::string>{"cccccccccccc Writer 1 0", "aaaaaaaaaaaa Coder 2 0",
                                                  "bbbbbbbbbbbb Tutor 3 0"}));
    merge({});
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(GemRepositoryTest, MergeContinuesAfterTheHighestPosition) {
    // With stored positions 1 and 7, the new gem gets 8, one past the highest position rather than
    // one past the row count.
    exec("INSERT INTO gem (gem_id, title, position) VALUES ('aaaaaaaaaaaa', 'A', 1), ('bbbbbbbbbbbb', 'B', 7)");
    merge({{"cccccccccccc", "C"}});
    EXPECT_EQ(stored().back(), "cccccccccccc C 8 0");
}

TEST_F(GemRepositoryTest, MergeRenamesChangedGemsAndKeepsEverythingElse) {
    merge({{"aaaaaaaaaaaa", "Old"}, {"bbbbbbbbbbbb", "Gone from page"}});
    gems().togglePin("aaaaaaaaaaaa");
    gems().togglePin("bbbbbbbbbbbb");
    shortcuts().setShortcut("aaaaaaaaaaaa", "4");
    shortcuts().setShortcut("bbbbbbbbbbbb", "5");

    // The gem missing from this list is kept with its pin and position, and neither shortcut row
    // changes.
    merge({{"aaaaaaaaaaaa", "New"}});
    EXPECT_EQ(stored(), (std::vector<std::string>{"aaaaaaaaaaaa New 1 1", "bbbbbbbbbbbb Gone from page 2 1"}));
    EXPECT_EQ(shortcuts().gemIdForShortcutKey("4"), "aaaaaaaaaaaa");
    EXPECT_EQ(shortcuts().gemIdForShortcutKey("5"), "bbbbbbbbbbbb");
}

TEST_F(GemRepositoryTest, MergeTreatsCanonicallyEquivalentTitlesAsEqual) {
    const std::string composed = "Caf\xC3\xA9";     // é as one code point
    const std::string decomposed = "Cafe\xCC\x81";  // e + combining acute
    merge({{"aaaaaaaaaaaa", composed}});
    merge({{"aaaaaaaaaaaa", decomposed}});
    // The decomposed title counts as canonically equal, so the stored composed form is not
    // replaced.
    EXPECT_EQ(gems().fetchAll().at(0).title, composed);
    // Different letters still compare unequal.
    EXPECT_FALSE(GemRepository::canonicallyEqual("Cafe", composed));
}

TEST_F(GemRepositoryTest, FailingMergeLeavesTheTableAsItWas) {
    merge({{"aaaaaaaaaaaa", "Kept"}});
    const auto before = stored();
    // The repeated id fails the sync, and the rename of aaaaaaaaaaaa earlier in the same sync is
    // undone with it.
    EXPECT_THROW(merge({{"aaaaaaaaaaaa", "Renamed"}, {"bbbbbbbbbbbb", "New"}, {"bbbbbbbbbbbb", "Twice"}}),
                 DatabaseError);
    EXPECT_EQ(stored(), before);
}

TEST_F(GemRepositoryTest, ListsAreInByteOrderOfTitleWithKeys) {
    merge({{"aaaaaaaaaaaa", "apple"}, {"bbbbbbbbbbbb", "Banana"}, {"cccccccccccc", "cherry"}});
    shortcuts().setShortcut("cccccccccccc", "2");
    std::vector<std::string> titles;
    for (const auto& gem : gems().fetchAll()) titles.push_back(gem.title);
    // "Banana" comes first because 'B' sorts before 'a'.
    EXPECT_EQ(titles, (std::vector<std::string>{"Banana", "apple", "cherry"}));

    auto withKeys = gems().fetchAllWithShortcuts();
    ASSERT_EQ(withKeys.size(), 3u);
    EXPECT_EQ(withKeys[0].id(), "bbbbbbbbbbbb");
    EXPECT_FALSE(withKeys[0].shortcutKey);
    EXPECT_EQ(withKeys[2].shortcutKey, "2");
    // Position 3 comes from the order of the merge list.
    EXPECT_EQ(withKeys[2].gem.position, 3);
}

TEST_F(GemRepositoryTest, ClearingAKeyKeepsTheRowWithNull) {
    merge({{"aaaaaaaaaaaa", "A"}});
    shortcuts().setShortcut("aaaaaaaaaaaa", "1");
    shortcuts().setShortcut("aaaaaaaaaaaa", "3");
    // Clearing with nullopt keeps the row with a NULL key. deleteShortcut removes the row, and a
    // second delete changes nothing.
    shortcuts().setShortcut("aaaaaaaaaaaa", std::nullopt);
    auto rows = shortcuts().fetchAll();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].gemId, "aaaaaaaaaaaa");
    EXPECT_FALSE(rows[0].shortcutKey);
    EXPECT_FALSE(gems().fetchAllWithShortcuts().at(0).shortcutKey);
    EXPECT_FALSE(shortcuts().isShortcutKeyInUse("3"));

    shortcuts().deleteShortcut("aaaaaaaaaaaa");
    shortcuts().deleteShortcut("aaaaaaaaaaaa");
    EXPECT_TRUE(shortcuts().fetchAll().empty());
}

TEST_F(GemRepositoryTest, KeyLookupsGoThroughTheShortcutTable) {
    merge({{"aaaaaaaaaaaa", "A"}});
    shortcuts().setShortcut("aaaaaaaaaaaa", "1");
    // The shortcut table accepts a gem id that has no stored gem.
    shortcuts().setShortcut("ffffffffffff", "9");  // a key of a gem that is not stored
    EXPECT_EQ(gems().gemForShortcutKey("1")->gemId, "aaaaaaaaaaaa");
    EXPECT_FALSE(gems().gemForShortcutKey("2"));
    // A lookup through gems finds nothing for a key whose gem is not stored, even though the
    // shortcut table holds that key.
    EXPECT_FALSE(gems().gemForShortcutKey("9"));
    EXPECT_EQ(shortcuts().gemIdForShortcutKey("9"), "ffffffffffff");
    EXPECT_TRUE(shortcuts().isShortcutKeyInUse("9"));
    // A second shortcut row for a gem that already has one is refused.
    EXPECT_THROW(shortcuts().dbQueue()->write([](DatabaseConnection& db) {
        db.insert(GemShortcut{std::nullopt, "aaaaaaaaaaaa", "5"});
    }),
                 DatabaseError);
}

TEST_F(GemRepositoryTest, DeleteAndPinTouchOnlyTheirGem) {
    merge({{"aaaaaaaaaaaa", "A"}, {"bbbbbbbbbbbb", "B"}});
    shortcuts().setShortcut("aaaaaaaaaaaa", "1");
    // Three toggles leave the gem pinned; the unknown id changes nothing.
    gems().togglePin("bbbbbbbbbbbb");
    gems().togglePin("bbbbbbbbbbbb");
    gems().togglePin("bbbbbbbbbbbb");
    gems().togglePin("ffffffffffff");
    gems().remove("aaaaaaaaaaaa");
    gems().remove("ffffffffffff");
    EXPECT_EQ(stored(), std::vector<std::string>{"bbbbbbbbbbbb B 2 1"});
    // Removing a gem leaves its shortcut row.
    EXPECT_EQ(shortcuts().gemIdForShortcutKey("1"), "aaaaaaaaaaaa");
}

struct GemMenuCase {
    int pinned;
    int unpinned;
    std::size_t limit;
    std::size_t pinnedExpected;
    std::size_t unpinnedExpected;
};

class GemMenuTest : public GemRepositoryTest, public ::testing::WithParamInterface<GemMenuCase> {};

TEST_P(GemMenuTest, PinnedByTitleThenDistinctRandomOthers) {
    const auto& c = GetParam();
    std::vector<ScrapedGem> scraped;
    for (int i = 0; i < c.pinned + c.unpinned; ++i) {
        // Titles have three fixed digits, so title order equals index order, and "P" sorting
        // before "U" puts the pinned gems first by title.
        scraped.push_back({hexId(i), (i < c.pinned ? "P" : "U") + std::to_string(100 + i)});
    }
    merge(scraped);
    // merge stores every new gem unpinned, so pins are set afterwards.
    for (int i = 0; i < c.pinned; ++i) gems().togglePin(hexId(i));

    auto selection = gems().fetchMenuSelection(c.limit);
    ASSERT_EQ(selection.size(), c.pinnedExpected + c.unpinnedExpected);
    std::set<std::string> others;
    for (std::size_t i = 0; i < selection.size(); ++i) {
        if (i < c.pinnedExpected) {
            EXPECT_EQ(selection[i].title, "P" + std::to_string(100 + i));
        } else {
            EXPECT_FALSE(selection[i].isPinned);
            others.insert(selection[i].gemId);
        }
    }
    EXPECT_EQ(others.size(), c.unpinnedExpected);
}

// In {7,3,5}, pinned gems fill the limit; in {2,10,5}, 2 pinned are followed by 3 random others; a
// limit of 0 returns nothing.
INSTANTIATE_TEST_SUITE_P(Menu, GemMenuTest,
                         ::testing::Values(GemMenuCase{7, 3, 5, 5, 0}, GemMenuCase{2, 10, 5, 2, 3},
                                           GemMenuCase{0, 0, 5, 0, 0}, GemMenuCase{2, 2, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<GemMenuCase>& param) {
                             const auto& c = param.param;
                             return "Pinned" + std::to_string(c.pinned) + "Unpinned" + std::to_string(c.unpinned) +
                                    "Limit" + std::to_string(c.limit);
                         });

}  // namespace
}  // namespace tavrin::testing
