/*
 * Checks SlashCommandRepository through DatabaseTest's manager. save inserts with a fresh id when
 * none is given; with an id, it updates that row or inserts one under that id. A name already held
 * by another row throws a constraint-violation DatabaseError and changes nothing, remove ignores
 * unknown ids, and fetchAll sorts by the bytes of the name. rows() renders each row as "id name
 * filePath", ordered by id.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DatabaseTestSupport.hpp"

namespace tavrin::testing {
namespace {

class SlashCommandRepositoryTest : public DatabaseTest {
protected:
    const SlashCommandRepository& commands() const { return manager->slashCommandRepository(); }
    std::vector<std::string> rows() const {
        return texts("SELECT id || ' ' || name || ' ' || filePath FROM slash_command ORDER BY id");
    }
};

TEST_F(SlashCommandRepositoryTest, SaveInsertsUpdatesOrInsertsWithTheGivenId) {
    commands().save(SlashCommand{std::nullopt, "summarize", "summarize.txt"});
    commands().save(SlashCommand{std::nullopt, "work/standup", "work/standup.txt"});
    EXPECT_EQ(rows(), (std::vector<std::string>{"1 summarize summarize.txt", "2 work/standup work/standup.txt"}));

    commands().save(SlashCommand{1, "tldr", "tldr.txt"});
    // No row has id 40, so the command is inserted under that id instead of taking the next free
    // one.
    commands().save(SlashCommand{40, "review", "review.txt"});
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"1 tldr tldr.txt", "2 work/standup work/standup.txt", "40 review review.txt"}));
}

TEST_F(SlashCommandRepositoryTest, NameHeldByAnotherRowFailsAndChangesNothing) {
    commands().save(SlashCommand{std::nullopt, "a", "a.txt"});
    commands().save(SlashCommand{std::nullopt, "b", "b.txt"});
    const auto before = rows();
    for (const auto& clash :
         {SlashCommand{std::nullopt, "a", "x.txt"}, SlashCommand{2, "a", "x.txt"}, SlashCommand{77, "b", "x.txt"}}) {
        try {
            commands().save(clash);
            ADD_FAILURE() << "saved " << clash.name;
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.isConstraintViolation());
        }
    }
    EXPECT_EQ(rows(), before);
}

TEST_F(SlashCommandRepositoryTest, DeleteRemovesOnlyThatIdAndUnknownIdsAreNoError) {
    commands().save(SlashCommand{std::nullopt, "a", "a.txt"});
    commands().save(SlashCommand{std::nullopt, "b", "b.txt"});
    commands().remove(1);
    // Removing an id that is already gone, or one that never existed, is a no-op.
    commands().remove(1);
    commands().remove(999);
    EXPECT_EQ(rows(), std::vector<std::string>{"2 b b.txt"});
}

TEST_F(SlashCommandRepositoryTest, ListsInByteOrderOfName) {
    for (const char* name : {"Zeta", "alpha", "Beta"}) commands().save(SlashCommand{std::nullopt, name, "f"});
    std::vector<std::string> names;
    for (const auto& command : commands().fetchAll()) names.push_back(command.name);
    // In byte order, uppercase letters come before lowercase ones, so "Beta" and "Zeta" precede
    // "alpha".
    EXPECT_EQ(names, (std::vector<std::string>{"Beta", "Zeta", "alpha"}));
}

TEST(SlashCommandTest, KeyedFormLeavesOutAnAbsentId) {
    SlashCommand command{std::nullopt, "a/b", "a/b.txt"};
    // An absent id is left out of the JSON, and the keys come out sorted by nlohmann::json's
    // default object map.
    EXPECT_EQ(command.toJSON().dump(), R"({"filePath":"a/b.txt","name":"a/b"})");
    command.id = 3;
    EXPECT_EQ(SlashCommand::fromJSON(command.toJSON()), command);
    // A JSON object without filePath yields an empty result.
    EXPECT_FALSE(SlashCommand::fromJSON(nlohmann::json{{"name", "x"}}));
    EXPECT_NE(std::hash<SlashCommand>{}(command), std::hash<SlashCommand>{}(SlashCommand{4, "a/b", "a/b.txt"}));
}

}  // namespace
}  // namespace tavrin::testing
