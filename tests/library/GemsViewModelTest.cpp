/*
 * Tests the gem library's view model against a real profile database in a temporary home, covering
 * shortcut keys shared with bookmarks, the five-pin limit counted in the database, guarded and
 * transactional deletion, title search, when loads happen, and the editor workspace. The helpers
 * write gems, keys, bookmarks and raw SQL directly, so the model learns of them only on a load.
 * raw() and column() open their own SQLiteCpp connection on the profile's file, which lets a test
 * change or read stored rows behind the model's back. Some refusals and reverts appear only after
 * the main loop has run.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/AppConstants.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "library/GemError.hpp"
#include "library/GemsViewModel.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/LogCapture.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// The gem library's rules on a real profile database.
class GemsViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::resetSharedProfiles();
        DatabaseManager::removeAllCachedForTesting();
        database = testing::activeProfileDatabase();
        model = std::make_unique<GemsViewModel>(database);
    }
    void TearDown() override {
        model.reset();
        database.reset();
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    void gem(const std::string& id, const std::string& title, std::optional<std::string> key = std::nullopt,
             bool pinned = false) {
        // Each gem is written by a sync of a one-gem list inside a write on the database queue.
        // Earlier gems survive it: the deletion test counts both Alpha and Beta.
        const auto& gems = database->gemRepository();
        gems.dbQueue()->write([&](DatabaseConnection& db) { gems.sync(db, {{id, title}}); });
        if (key) database->gemShortcutRepository().setShortcut(id, key);
        // The {id, title} pair carries no pin, so the pin is set with raw SQL.
        if (pinned) raw("UPDATE gem SET is_pinned = 1 WHERE gem_id = '" + id + "'");
    }
    void bookmark(const std::string& id, const std::string& key) {
        BookmarkedChat chat;
        chat.conversationId = id;
        chat.title = "Chat " + id;
        chat.url = "/app/" + id;
        chat.shortcutKey = key;
        chat.dateBookmarked = DatabaseDate::now();
        database->bookmarkedChatRepository().insert(chat);
    }
    // A new connection for each statement, separate from the database queue.
    void raw(const std::string& sql) {
        SQLite::Database db(database->dbQueue()->path().string(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }
    // Returns the first column of every row as text, so a count compares as "5".
    std::vector<std::string> column(const std::string& sql) {
        SQLite::Database db(database->dbQueue()->path().string(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, sql);
        std::vector<std::string> values;
        while (statement.executeStep()) values.push_back(statement.getColumn(0).getString());
        return values;
    }
    void load() {
        model->loadGems();
        testing::runMainLoopFor(20ms);
    }
    std::vector<std::string> titles(const std::vector<GemWithShortcut>& list) {
        std::vector<std::string> names;
        for (const auto& entry : list) names.push_back(entry.gem.title);
        return names;
    }
    // The GemError an update throws, or none.
    std::optional<GemError> refusal(const std::string& gemId, const std::optional<std::string>& key) {
        // Other exception types are not caught and propagate to the test.
        try {
            model->updateShortcut(gemId, key);
        } catch (const GemError& error) {
            return error;
        }
        return std::nullopt;
    }

    testing::TempXdg home;
    testing::LogCapture logs;  // failures are logged as errors
    std::shared_ptr<DatabaseManager> database;
    std::unique_ptr<GemsViewModel> model;
};

TEST_F(GemsViewModelTest, AKeyIsOneDigitHeldByOneGemOrOneBookmark) {
    gem("aaaaaaaaaaa1", "Alpha", "1");
    gem("aaaaaaaaaaa5", "Five", "5");
    gem("bbbbbbbbbbbb", "Beta");
    bookmark("000000000000000a", "0");
    bookmark("000000000000000b", "5");  // a table edited elsewhere: the gem's key wins the test
    load();
    // The ten digits minus 1 and 5 (gems) and 0 (a bookmark) leave seven.
    EXPECT_EQ(model->availableShortcutKeys(), (std::vector<std::string>{"2", "3", "4", "6", "7", "8", "9"}));

    struct Case {
        std::optional<std::string> key;
        std::optional<GemError::Case> refusal;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"10", GemError::Case::invalidShortcutKey, "Invalid shortcut key. Please use a number from 0 to 9."},
        {"a", GemError::Case::invalidShortcutKey, "Invalid shortcut key. Please use a number from 0 to 9."},
        {"", GemError::Case::invalidShortcutKey, "Invalid shortcut key. Please use a number from 0 to 9."},
        {"1", GemError::Case::shortcutAlreadyTaken, "Shortcut Ctrl+1 is already assigned to another gem."},
        {"5", GemError::Case::shortcutAlreadyTaken, "Shortcut Ctrl+5 is already assigned to another gem."},
        {"0", GemError::Case::shortcutAlreadyTakenByBookmark,
         "Shortcut Ctrl+0 is already assigned to a bookmarked chat."},
        {std::nullopt, std::nullopt, ""},  // clearing a key the gem doesn't have
        {"3", std::nullopt, ""},
        {"3", std::nullopt, ""},  // its own key again
    };
    // Every case acts on Beta, so the accepted "3" is Beta's own key when it is given the second
    // time.
    for (const auto& c : cases) {
        const auto error = refusal("bbbbbbbbbbbb", c.key);
        // ASSERT stops the test on a mismatch, because the lines below dereference the expected
        // refusal.
        ASSERT_EQ(error.has_value(), c.refusal.has_value()) << c.key.value_or("none");
        if (!error) continue;
        EXPECT_EQ(error->errorCase(), *c.refusal) << *c.key;
        EXPECT_EQ(std::string(error->what()), c.text);
    }
    // Exactly one row holds key 3, and it is Beta's.
    EXPECT_EQ(column("SELECT gem_id FROM gem_shortcut WHERE shortcut_key = '3'"),
              std::vector<std::string>{"bbbbbbbbbbbb"});
    // The write reloads: the list shows the new key and offers it to no one else.
    testing::runMainLoopFor(20ms);
    // Index 1 is Beta, between Alpha and Five.
    EXPECT_EQ(model->gemsWithShortcuts()[1].shortcutKey, std::optional<std::string>("3"));
    // The new key 3 is gone from the free keys as well.
    EXPECT_EQ(model->availableShortcutKeys(), (std::vector<std::string>{"2", "4", "6", "7", "8", "9"}));

    // A key a gem took since the list was read is not offered.
    database->gemShortcutRepository().setShortcut("cccccccccccc", "2");
    EXPECT_EQ(model->availableShortcutKeys(), (std::vector<std::string>{"4", "6", "7", "8", "9"}));
}

TEST_F(GemsViewModelTest, PinsStopAtFiveCountedInTheDatabase) {
    // The ids run from ...0 to ...6 (12 characters), and G0 to G3 are pinned.
    for (int i = 0; i < 7; ++i) gem("00000000000" + std::to_string(i), "G" + std::to_string(i), {}, i < 4);
    load();
    // The fifth pin is accepted, and pinnedCount shows it before the main loop runs.
    model->togglePin("000000000004");  // the fifth
    EXPECT_EQ(model->pinnedCount(), 5);
    EXPECT_EQ(column("SELECT COUNT(*) FROM gem WHERE is_pinned"), std::vector<std::string>{"5"});

    model->togglePin("000000000005");  // the sixth: refused a turn later, nothing written
    EXPECT_FALSE(model->errorMessage());
    testing::runMainLoopFor(20ms);
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Maximum of 5 pinned gems reached."));
    EXPECT_EQ(column("SELECT COUNT(*) FROM gem WHERE is_pinned"), std::vector<std::string>{"5"});

    // A stale list: one gem unpinned here, another pinned elsewhere. The database counts five,
    // so the pin is refused and the list shows the stored pins again.
    load();
    // This list now shows four pins, and the raw update pins G6, so five are stored: G1 to G4 and
    // G6.
    model->togglePin("000000000000");
    raw("UPDATE gem SET is_pinned = 1 WHERE gem_id = '000000000006'");
    EXPECT_EQ(model->pinnedCount(), 4);
    // The model counts four, but the stored count is five, so the pin of G5 is refused, the list
    // is read again, and pinnedCount becomes 5.
    model->togglePin("000000000005");
    testing::runMainLoopFor(20ms);
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Maximum of 5 pinned gems reached."));
    EXPECT_EQ(model->pinnedCount(), 5);
    EXPECT_EQ(column("SELECT gem_id FROM gem WHERE gem_id = '000000000005' AND is_pinned"), std::vector<std::string>{});

    // The value shown is the value stored: unpinned elsewhere while listed as pinned, the gem's
    // toggle unpins it here and leaves it unpinned in the table.
    load();
    // G1 is unpinned in the table while this list still shows it pinned.
    raw("UPDATE gem SET is_pinned = 0 WHERE gem_id = '000000000001'");
    // The toggle writes the negation of the shown value, which is unpinned, so the stored 0 stays
    // 0.
    model->togglePin("000000000001");
    EXPECT_EQ(column("SELECT is_pinned FROM gem WHERE gem_id = '000000000001'"), std::vector<std::string>{"0"});

    // A failed write says so and shows the stored state.
    load();
    // The trigger aborts every update of the gem table, so the next toggle's write fails.
    raw("CREATE TRIGGER locked BEFORE UPDATE ON gem BEGIN SELECT RAISE(ABORT, 'locked by test'); END");
    model->togglePin("000000000002");
    EXPECT_FALSE(model->gemsWithShortcuts()[2].gem.isPinned);  // shown at once
    testing::runMainLoopFor(20ms);
    // After the failure the list shows the stored pin of G2 again.
    EXPECT_TRUE(model->gemsWithShortcuts()[2].gem.isPinned);
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Failed to toggle pin."));
}

TEST_F(GemsViewModelTest, DeletionChecksTheStoredKeyAndIsOneTransaction) {
    gem("aaaaaaaaaaaa", "Alpha");
    gem("bbbbbbbbbbbb", "Beta");
    load();
    // Given a key since the list was read: refused all the same, nothing deleted.
    database->gemShortcutRepository().setShortcut("aaaaaaaaaaaa", "4");
    try {
        model->deleteGem("aaaaaaaaaaaa");
        ADD_FAILURE() << "deleted a gem holding a key";
    } catch (const GemError& error) {
        EXPECT_EQ(error.errorCase(), GemError::Case::cannotDeleteWithShortcut);
        EXPECT_EQ(std::string(error.what()),
                  "Cannot delete gem with an assigned shortcut. Please unassign the shortcut first.");
    }
    // Both gems are still stored.
    EXPECT_EQ(column("SELECT COUNT(*) FROM gem"), std::vector<std::string>{"2"});

    // Its key cleared (the row stays, holding none), a failure of the gem's deletion keeps the
    // key row too.
    model->updateShortcut("aaaaaaaaaaaa", std::nullopt);
    // The trigger blocks deleting gems. Since the gem row and its cleared key row are both still
    // there after the failure, they are removed in one transaction.
    raw("CREATE TRIGGER keep BEFORE DELETE ON gem BEGIN SELECT RAISE(ABORT, 'locked by test'); END");
    EXPECT_THROW(model->deleteGem("aaaaaaaaaaaa"), std::exception);
    EXPECT_EQ(column("SELECT COUNT(*) FROM gem WHERE gem_id = 'aaaaaaaaaaaa'"), std::vector<std::string>{"1"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM gem_shortcut WHERE gem_id = 'aaaaaaaaaaaa'"), std::vector<std::string>{"1"});

    raw("DROP TRIGGER keep");
    // With the trigger dropped, the deletion goes through and also removes the gem's shortcut row.
    model->deleteGem("aaaaaaaaaaaa");
    testing::runMainLoopFor(20ms);
    EXPECT_EQ(titles(model->gemsWithShortcuts()), std::vector<std::string>{"Beta"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM gem_shortcut"), std::vector<std::string>{"0"});
    model->deleteGem("aaaaaaaaaaaa");  // already gone: no failure
}

TEST_F(GemsViewModelTest, TheSearchMatchesTitlesInAnyCase) {
    gem("aaaaaaaaaaaa", "Code Helper", "1");
    gem("bbbbbbbbbbbb", "Writing coach");
    gem("cccccccccccc", "Éclair");
    load();
    struct Case {
        std::string query;
        std::vector<std::string> titles;
    };
    // An empty query shows every gem. Case is ignored, including on É. The query is not trimmed: "
    // " keeps only the titles that contain a space.
    for (const auto& c : std::vector<Case>{{"", {"Code Helper", "Writing coach", "Éclair"}},
                                           {"COACH", {"Writing coach"}},
                                           {"éCL", {"Éclair"}},
                                           {" ", {"Code Helper", "Writing coach"}},
                                           {"aaaa", {}},  // the id is not searched
                                           {"1", {}}}) {  // nor the key
        model->setSearchQuery(c.query);
        EXPECT_EQ(titles(model->filteredGems()), c.titles) << c.query;
    }
}

TEST_F(GemsViewModelTest, LoadsWhenAskedAndAgainAfterEveryGemSync) {
    gem("aaaaaaaaaaaa", "Alpha");
    int changes = 0;
    // Counts the model's change signals, so the test can show that a sync post before any load
    // changes nothing.
    auto connection = model->signalChanged().connect([&] { ++changes; });
    NotificationCenter::defaultCenter().post(notifications::webContentDidSync);
    testing::runMainLoopFor(20ms);
    EXPECT_TRUE(model->gemsWithShortcuts().empty());  // nothing read before the owner asks
    EXPECT_EQ(changes, 0);

    model->loadGems();
    EXPECT_TRUE(model->isLoading());
    testing::runMainLoopFor(20ms);
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(titles(model->gemsWithShortcuts()), std::vector<std::string>{"Alpha"});

    gem("bbbbbbbbbbbb", "Beta");
    // Once the model has loaded, a sync post alone makes it read Beta.
    NotificationCenter::defaultCenter().post(notifications::webContentDidSync);
    testing::runMainLoopFor(20ms);
    EXPECT_EQ(titles(model->gemsWithShortcuts()), (std::vector<std::string>{"Alpha", "Beta"}));

    raw("DROP TABLE gem");
    load();
    ASSERT_TRUE(model->errorMessage());
    EXPECT_EQ(model->errorMessage()->rfind("Failed to load gems: ", 0), 0u);
    // The failed load keeps the gems read before it.
    EXPECT_EQ(titles(model->gemsWithShortcuts()), (std::vector<std::string>{"Alpha", "Beta"}));
    connection.disconnect();
}

TEST_F(GemsViewModelTest, TheEditorIsTheGemsEditPageInAWindowOfItsOwn) {
    // A static call that builds the workspace from the gem's id and title alone. The name is
    // "Edit: " plus the title, and the only URL is the edit path for the id.
    const auto editor = GemsViewModel::editorWorkspace("0f1e2d3c4b5a", "Code Helper");
    EXPECT_EQ(editor.name, "Edit: Code Helper");
    EXPECT_EQ(editor.urls, std::vector<std::string>{geminiHomeURL + "/gems/edit/0f1e2d3c4b5a"});
    EXPECT_FALSE(editor.id);
    EXPECT_FALSE(editor.isPinned);
}

}  // namespace
}  // namespace tavrin
