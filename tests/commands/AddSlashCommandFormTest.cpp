/*
 * Checks AddSlashCommandForm's validation of a command name and its folder choice, and
 * SlashCommandMoveTargets' choice of places a command can move to. Each form is built from
 * existing command paths and folder names. Its errors, canSave and effectiveFolder are read after
 * the folder choice and name are set.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/AddSlashCommandForm.hpp"
#include "commands/SlashCommandMoveTargets.hpp"

namespace tavrin {
namespace {

using Strings = std::vector<std::string>;
constexpr const char* taken = AddSlashCommandForm::nameTakenMessage;
constexpr const char* characters = AddSlashCommandForm::charactersMessage;

TEST(AddSlashCommandFormTest, NameAndFolderRules) {
    // none keeps the form's default choice, and newFolder selects typing a folder name.
    enum class Folder { none, coding, newFolder };
    struct Case {
        std::string name;
        Folder folder;
        std::string newFolderName;
        Strings nameErrors;
        std::optional<std::string> folderError;
        bool canSave;
        std::optional<std::string> effectiveFolder;
    };
    // Existing commands are "review" at the top level and "tests" in "coding", so a name clashes
    // only in the folder where it already lives. "Tests" clashes too, so the clash check ignores
    // case. Names are trimmed of spaces, including Unicode ones, and capitals, inner spaces and
    // non-ASCII letters give the characters error. An empty new folder name means no folder, and
    // typing the existing "coding" counts as that folder.
    const std::vector<Case> cases = {
        {"", Folder::none, "", {}, std::nullopt, false, std::nullopt},
        {" \t ", Folder::none, "", {}, std::nullopt, false, std::nullopt},
        {"My Command", Folder::none, "", {characters}, std::nullopt, false, std::nullopt},
        {" my-command\t", Folder::none, "", {}, std::nullopt, true, std::nullopt},
        {"my_command2", Folder::none, "", {}, std::nullopt, true, std::nullopt},
        {"line\n", Folder::none, "", {characters}, std::nullopt, false, std::nullopt},
        {"review", Folder::none, "", {taken}, std::nullopt, false, std::nullopt},
        {"review", Folder::coding, "", {}, std::nullopt, true, "coding"},
        {"tests", Folder::coding, "", {taken}, std::nullopt, false, "coding"},
        {"Tests", Folder::coding, "", {taken, characters}, std::nullopt, false, "coding"},
        {"x", Folder::newFolder, "My Folder", {}, characters, false, "My Folder"},
        {"x", Folder::newFolder, "", {}, std::nullopt, true, std::nullopt},
        {"x", Folder::newFolder, " docs ", {}, std::nullopt, true, "docs"},
        {"tests", Folder::newFolder, "coding", {taken}, std::nullopt, false, "coding"},
        {"caf\xC3\xA9", Folder::none, "", {characters}, std::nullopt, false, std::nullopt},
        {"\xE2\x80\x83name\xC2\xA0", Folder::none, "", {}, std::nullopt, true, std::nullopt},  // em and no-break spaces
    };
    for (const auto& c : cases) {
        // A fresh form per case, so no choice carries over between rows.
        AddSlashCommandForm form({"review", "coding/tests"}, {"coding"});
        form.newFolderName = c.newFolderName;
        if (c.folder == Folder::coding) form.chooseFolder("coding");
        if (c.folder == Folder::newFolder) form.chooseNewFolder();
        form.name = c.name;
        const std::string label = "name '" + c.name + "', new folder '" + c.newFolderName + "'";
        EXPECT_EQ(form.nameErrors(), c.nameErrors) << label;
        EXPECT_EQ(form.newFolderError(), c.folderError) << label;
        EXPECT_EQ(form.canSave(), c.canSave) << label;
        EXPECT_EQ(form.effectiveFolder(), c.effectiveFolder) << label;
    }
}

// Switching folders checks the name clash again, and a typed new folder name survives a trip
// through no folder.
TEST(AddSlashCommandFormTest, ChangingTheFolderChecksTheNameAgainAndKeepsTheTypedFolderName) {
    AddSlashCommandForm form({"review"}, {"coding"});
    form.name = "review";
    EXPECT_EQ(form.nameErrors(), Strings{taken});
    form.chooseFolder("coding");
    EXPECT_EQ(form.nameErrors(), Strings{});
    form.chooseNewFolder();
    form.newFolderName = "later";
    form.chooseNoFolder();
    EXPECT_EQ(form.nameErrors(), Strings{taken});
    EXPECT_EQ(form.trimmedName(), "review");
    form.chooseNewFolder();
    EXPECT_EQ(form.effectiveFolder(), "later");
}

TEST(AddSlashCommandFormTest, MoveMenuOffersEveryOtherFolderAndTheTopLevelFromAFolder) {
    const Strings folders{"coding", "writing"};
    // A top-level command is offered every folder but not the top level.
    auto top = SlashCommandMoveTargets::forCommand("summarize", folders);
    EXPECT_FALSE(top.offersNoFolder);
    EXPECT_EQ(top.folders, folders);
    // A command in "coding" is offered the other folders plus the top level.
    auto inFolder = SlashCommandMoveTargets::forCommand("coding/review", folders);
    EXPECT_TRUE(inFolder.offersNoFolder);
    EXPECT_EQ(inFolder.folders, Strings{"writing"});
    auto alone = SlashCommandMoveTargets::forCommand("summarize", {});
    EXPECT_FALSE(alone.offersNoFolder);
    EXPECT_TRUE(alone.folders.empty());
}

}  // namespace
}  // namespace tavrin
