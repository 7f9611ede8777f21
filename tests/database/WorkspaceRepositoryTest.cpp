/*
 * Checks WorkspaceRepository through DatabaseTest's manager. URL lists are stored as compact JSON
 * with escaped slashes and read back leniently, so anything that is not an array of strings
 * becomes an empty list. save updates or inserts by id, and a name clash or invalid UTF-8 throws
 * DatabaseError without writing anything. The tests also cover deletion by id, pin toggling, the
 * menu selection of pinned and unpinned workspaces, and the JSON form, equality and hash of
 * Workspace.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "DatabaseTestSupport.hpp"

namespace tavrin::testing {
namespace {

class WorkspaceRepositoryTest : public DatabaseTest {
protected:
    const WorkspaceRepository& workspaces() const { return manager->workspaceRepository(); }
};

TEST_F(WorkspaceRepositoryTest, AddressesAreStoredAsCompactJSONWithEscapedSlashes) {
    // The second URL holds a quote, a backslash and a non-ASCII letter, which exercise the JSON
    // escaping.
    const std::vector<std::string> urls = {"https://gemini.example/app/abc", "https://gemini.example/gem/\"q\"\\x/é"};
    workspaces().save(Workspace{std::nullopt, "Research", urls, false});
    // Slashes become \/, the quote and backslash are escaped, and é stays as raw UTF-8 bytes.
    EXPECT_EQ(texts("SELECT urls FROM workspace"),
              std::vector<std::string>{
                  R"(["https:\/\/gemini.example\/app\/abc","https:\/\/gemini.example\/gem\/\"q\"\\x\/é"])"});
    auto all = workspaces().fetchAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].urls, urls);
    EXPECT_EQ(all[0].id, 1);
}

TEST_F(WorkspaceRepositoryTest, AddressesAreReadLeniently) {
    struct Case {
        const char* stored;
        std::vector<std::string> expected;
    };
    // Escaped slashes are accepted, while an empty string, text that is not JSON, an object, an
    // array holding a non-string and an integer column value each read as an empty list.
    const Case cases[] = {
        {"'[\"https://a.example/x\",\"b\"]'", {"https://a.example/x", "b"}},
        {"'[\"https:\\/\\/a.example\\/x\"]'", {"https://a.example/x"}},
        {"''", {}},
        {"'not json'", {}},
        {"'{\"a\":1}'", {}},
        {"'[\"a\",2]'", {}},
        {"42", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Raw SQL bypasses save so that malformed values reach the table. The loop below pairs
        // all[i] with cases[i], so it relies on fetchAll returning w0 to w6 in insertion order.
        exec("INSERT INTO workspace (name, urls) VALUES ('w" + std::to_string(n++) + "', " + c.stored + ")");
    }
    auto all = workspaces().fetchAll();
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].urls, cases[i].expected) << cases[i].stored;
    // Reading does not rewrite the rows.
    EXPECT_EQ(texts("SELECT urls FROM workspace WHERE name = 'w3'"), std::vector<std::string>{"not json"});
}

TEST_F(WorkspaceRepositoryTest, SaveUpdatesOrInsertsAndNameClashesChangeNothing) {
    workspaces().save(Workspace{std::nullopt, "A", {"x"}, false});
    // Row 1 exists and is updated, while id 9 does not exist, so a row is inserted under that id.
    workspaces().save(Workspace{1, "A2", {"y", "z"}, true});
    workspaces().save(Workspace{9, "B", {}, false});
    EXPECT_THROW(workspaces().save(Workspace{std::nullopt, "B", {}, false}), DatabaseError);
    EXPECT_THROW(workspaces().save(Workspace{1, "B", {}, false}), DatabaseError);
    // The two failed saves leave rows 1 and 9 exactly as the earlier saves wrote them.
    EXPECT_EQ(texts("SELECT id || ' ' || name || ' ' || is_pinned || ' ' || urls FROM workspace ORDER BY id"),
              (std::vector<std::string>{R"(1 A2 1 ["y","z"])", "9 B 0 []"}));
}

TEST_F(WorkspaceRepositoryTest, InvalidUTF8AddressIsRefusedAndNothingIsWritten) {
    // 0xff can never occur in UTF-8, so save refuses the URL before anything is written.
    EXPECT_THROW(workspaces().save(Workspace{std::nullopt, "Bad", {"https://a.example/\xff"}, false}), DatabaseError);
    EXPECT_TRUE(workspaces().fetchAll().empty());
}

TEST_F(WorkspaceRepositoryTest, DeleteAndTogglePin) {
    workspaces().save(Workspace{std::nullopt, "A", {}, false});
    workspaces().save(Workspace{std::nullopt, "B", {}, false});
    workspaces().togglePin(2);
    // Toggling an unknown id changes nothing.
    workspaces().togglePin(99);
    workspaces().remove(Workspace{std::nullopt, "A", {}, false});  // no id: deletes nothing
    // Deletion goes by id alone; the name in the argument is ignored.
    workspaces().remove(Workspace{1, "whatever", {}, false});
    auto all = workspaces().fetchAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "B");
    EXPECT_TRUE(all[0].isPinned);
}

TEST_F(WorkspaceRepositoryTest, MenuSelectionGivesPinnedByNameThenRandomOthers) {
    for (const char* name : {"p3", "p1", "p2"}) workspaces().save(Workspace{std::nullopt, name, {}, true});
    for (const char* name : {"u1", "u2", "u3", "u4"}) workspaces().save(Workspace{std::nullopt, name, {}, false});
    std::set<std::string> seen;
    // Pinned workspaces come first, sorted by name, and random unpinned ones fill the rest. The
    // loop runs up to 100 selections until all four unpinned names have appeared in the last two
    // slots.
    for (int i = 0; i < 100 && seen.size() < 4; ++i) {
        auto selection = workspaces().fetchMenuSelection(5);
        ASSERT_EQ(selection.size(), 5u);
        EXPECT_EQ(selection[0].name, "p1");
        EXPECT_EQ(selection[1].name, "p2");
        EXPECT_EQ(selection[2].name, "p3");
        EXPECT_NE(selection[3].name, selection[4].name);
        seen.insert(selection[3].name);
        seen.insert(selection[4].name);
    }
    EXPECT_EQ(seen.size(), 4u);

    // With six pinned workspaces and a limit of 5, only the first five by name are returned: p5 is
    // left out and no unpinned workspace appears.
    for (const char* name : {"p4", "p5", "p0"}) workspaces().save(Workspace{std::nullopt, name, {}, true});
    std::vector<std::string> names;
    for (const auto& w : workspaces().fetchMenuSelection(5)) names.push_back(w.name);
    EXPECT_EQ(names, (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4"}));
    EXPECT_TRUE(workspaces().fetchMenuSelection(0).empty());
}

TEST(WorkspaceTest, KeyedFormAndEqualityUseEveryField) {
    Workspace workspace{7, "Docs", {"https://a.example/1"}, true};
    EXPECT_EQ(workspace.toJSON(),
              nlohmann::json::parse(R"({"id":7,"name":"Docs","urls":["https://a.example/1"],"isPinned":true})"));
    EXPECT_EQ(Workspace::fromJSON(workspace.toJSON()), workspace);
    // As with SlashCommand, an absent id is left out of the JSON.
    EXPECT_FALSE((Workspace{std::nullopt, "Docs", {}, false}.toJSON().contains("id")));
    auto flipped = workspace;
    flipped.isPinned = false;
    EXPECT_NE(flipped, workspace);
    // The hash also depends on isPinned, so the flipped copy hashes differently.
    EXPECT_NE(std::hash<Workspace>{}(flipped), std::hash<Workspace>{}(workspace));
}

}  // namespace
}  // namespace tavrin::testing
