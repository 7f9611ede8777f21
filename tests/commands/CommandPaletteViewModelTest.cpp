/*
 * Checks CommandPaletteViewModel's merged list of built-in commands, gems, workspaces, bookmarks,
 * slash commands and recent conversations. It covers the list's sort order, its search modes and
 * its highlighted row. The fixture fills a test home's database and prompt folder, and
 * FakeRecentConversations replaces the page's conversation list so each refresh completes only
 * when the test calls answer. loaded() builds a model and calls loadCommands before anything is
 * read, and searches go through setSearchQuery and then filteredCommands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SlashCommandsTestHome.hpp"
#include "commands/CommandPaletteViewModel.hpp"
#include "commands/RecentConversations.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ScrapedGem.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using Strings = std::vector<std::string>;
using Kind = CommandAction::Kind;

// The page's recent conversations without a page: a refresh answers a turn later with the
// list the test gave.
class FakeRecentConversations : public RecentConversations {
public:
    // Stores the completion instead of calling it, so the test decides when the conversations
    // arrive.
    void refresh(std::function<void()> done) override {
        ++refreshes;
        pendingDone = std::move(done);
    }
    std::vector<ChatConversation> conversations() const override { return list; }
    void answer(std::vector<ChatConversation> conversations) {
        list = std::move(conversations);
        // The completion is moved out first, so a second answer with no new refresh calls nothing.
        if (auto done = std::move(pendingDone)) done();
    }

    std::vector<ChatConversation> list;
    std::function<void()> pendingDone;
    int refreshes = 0;
};

ChatConversation conversation(const std::string& title, bool pinned = false) {
    // The id and URL are built from the title, so titles must be unique within one list.
    return ChatConversation{title + "-id", title, "https://example.invalid/app/" + title, pinned};
}

class CommandPaletteViewModelTest : public ::testing::Test {
protected:
    std::shared_ptr<DatabaseManager> database() { return home.database(); }

    void addGems(const std::vector<std::string>& titles) {
        std::vector<ScrapedGem> gems;
        int n = 0;
        for (const auto& title : titles) {
            char id[13];
            // Twelve-digit hex ids count from 1 in the order given. The highlight test relies on
            // this when it removes 000000000004 and 000000000003, the fourth and third gems.
            std::snprintf(id, sizeof id, "%012x", ++n);
            gems.push_back({id, title});
        }
        auto& repository = database()->gemRepository();
        repository.dbQueue()->write([&](DatabaseConnection& db) { repository.sync(db, gems); });
    }
    void addBookmark(const std::string& title, const std::string& conversationId) {
        BookmarkedChat chat;
        chat.conversationId = conversationId;
        chat.title = title;
        chat.url = "https://example.invalid/app/" + conversationId;
        database()->bookmarkedChatRepository().insert(chat);
    }
    void addWorkspace(const std::string& name) {
        Workspace workspace;
        workspace.name = name;
        workspace.urls = {"https://example.invalid/app"};
        database()->workspaceRepository().save(workspace);
    }

    std::unique_ptr<CommandPaletteViewModel> loaded() {
        auto model = std::make_unique<CommandPaletteViewModel>(database(), recent);
        model->loadCommands();
        return model;
    }

    static Strings titles(const std::vector<Command>& commands) {
        Strings result;
        for (const auto& command : commands) result.push_back(command.title);
        return result;
    }
    static Strings shown(CommandPaletteViewModel& model, const std::string& query) {
        model.setSearchQuery(query);
        return titles(model.filteredCommands());
    }

    testing::SlashCommandsTestHome home;
    std::shared_ptr<FakeRecentConversations> recent = std::make_shared<FakeRecentConversations>();
};

TEST_F(CommandPaletteViewModelTest, AnEmptyLibraryListsTheBuiltInCommandsInTitleOrder) {
    auto model = loaded();
    // Nine built-ins, sorted by title, each with a subtitle.
    EXPECT_EQ(titles(model->commands()),
              (Strings{"Create Gem", "Export Conversation", "Manage Bookmarks", "Manage Gems", "Manage Slash Commands",
                       "Manage Workspaces", "Show Keyboard Shortcuts", "Sync Gems", "View All Gems"}));
    for (const auto& command : model->commands()) EXPECT_TRUE(command.subtitle.has_value()) << command.title;
    // Index 1 is Export Conversation, which carries the Ctrl+E badge; the first row starts
    // highlighted.
    const auto exportCommand = model->commands()[1];
    EXPECT_EQ(exportCommand.action.kind(), Kind::showExportOptions);
    EXPECT_EQ(exportCommand.badgeText(), "Ctrl+E");
    EXPECT_EQ(model->commands()[0].badgeText(), std::nullopt);
    EXPECT_EQ(model->selectedCommand()->title, "Create Gem");
}

TEST_F(CommandPaletteViewModelTest, EntriesSortByComposedCodePointsWithTiesInKindOrder) {
    addGems({"alpha", "Zeta", "E\xCC\x81" "cole"});  // "École" written decomposed
    addWorkspace("Create Gem");
    addBookmark("Create Gem", "0123456789abcdef");
    home.writeFile("sum.txt", "Sum");
    home.makeStore()->syncSlashCommands();
    recent->list = {conversation("Create Gem")};

    auto model = loaded();
    const auto commands = model->commands();
    Strings all = titles(commands);
    // Slash commands first, capitals before small letters, the composed É after every ASCII letter.
    EXPECT_EQ(all.front(), "/sum");
    EXPECT_EQ(all[all.size() - 2], "alpha");
    EXPECT_EQ(all.back(), "E\xCC\x81" "cole");
    // Four entries share the title "Create Gem": a workspace, a bookmark, a conversation and the
    // built-in. Equal titles fall back to this kind order.
    auto firstCreate = std::find(all.begin(), all.end(), "Create Gem") - all.begin();
    std::vector<Kind> ties;
    for (auto i = firstCreate; i < firstCreate + 4; ++i) ties.push_back(commands[static_cast<size_t>(i)].action.kind());
    EXPECT_EQ(ties, (std::vector<Kind>{Kind::loadWorkspace, Kind::openBookmark, Kind::openChat, Kind::createGem}));

    auto gem = std::find_if(commands.begin(), commands.end(), [](const Command& c) { return c.title == "alpha"; });
    // Gems count as keyboard-shortcut entries, yet they show no badge.
    EXPECT_TRUE(gem->isKeyboardShortcut);
    EXPECT_EQ(gem->badgeText(), std::nullopt);
    EXPECT_EQ(gem->iconName, "diamond.fill");

    // Every load makes new entries: the same gem is another command, equal only to itself.
    auto again = loaded()->commands();
    auto gemAgain = std::find_if(again.begin(), again.end(), [](auto& c) { return c.title == "alpha"; });
    EXPECT_NE(*gem, *gemAgain);
    // sameId keeps gemAgain's identity under another title and still compares and hashes equal, so
    // equality and hashing ignore the title.
    Command sameId = *gemAgain;
    sameId.title = "other";
    EXPECT_EQ(sameId, *gemAgain);
    EXPECT_EQ(std::hash<Command>()(sameId), std::hash<Command>()(*gemAgain));
}

TEST_F(CommandPaletteViewModelTest, TheSearchTextChoosesSlashModeAliasesOrFreeText) {
    addGems({"Hello World"});
    addBookmark("Bookmarked hello", "0123456789abcdef");
    addBookmark("Another", "fedcba9876543210");
    for (const char* file : {"summarize.txt", "sum-up.txt", "notes/summary.txt", "hello.txt"}) home.writeFile(file, "x");
    home.makeStore()->syncSlashCommands();
    // chat1 is the only pinned conversation.
    for (int i = 1; i <= 10; ++i) recent->list.push_back(conversation("chat" + std::to_string(i), i == 1));
    auto model = loaded();

    struct Case {
        std::string query;
        Strings expected;
    };
    // "/" matches slash names by prefix, ignoring case, and a leading space leaves slash mode. "h"
    // alone lists the recent conversations and "hN" picks the Nth, with no leading zero and
    // nothing past 10. "b" and "bN" do the same for bookmarks sorted by title. Other text matches
    // each word, ignoring case, so "chat1" also finds chat10.
    const std::vector<Case> cases = {
        {"/", {"/hello", "/notes/summary", "/sum-up", "/summarize"}},
        {"/SUM", {"/sum-up", "/summarize"}},
        {"/notes/", {"/notes/summary"}},
        {" /x", {}},
        {"h",
         {"chat1", "chat2", "chat3", "chat4", "chat5", "chat6", "chat7", "chat8", "chat9", "chat10"}},
        {"H", {"chat1", "chat2", "chat3", "chat4", "chat5", "chat6", "chat7", "chat8", "chat9", "chat10"}},
        {"h3", {"chat3"}},
        {"h03", {}},
        {"h99", {}},
        {"b", {"Another", "Bookmarked hello"}},
        {"B2", {"Bookmarked hello"}},
        {"b3", {}},
        {"hello", {"Bookmarked hello", "Hello World"}},
        {"HELLO w", {"Hello World"}},
        {"chat1", {"chat1", "chat10"}},
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(shown(*model, query), expected) << "query '" << query << "'";

    // An empty search lists every entry but the slash commands.
    auto everything = shown(*model, "");
    // The four slash commands are the only entries left out.
    EXPECT_EQ(everything.size(), model->commands().size() - 4);
    EXPECT_TRUE(std::none_of(everything.begin(), everything.end(), [](auto& t) { return t[0] == '/'; }));

    model->setSearchQuery("h");
    const auto first = model->filteredCommands().front();
    // chat1 is pinned, so it gets the pin icon and the badge h1.
    EXPECT_EQ(first.iconName, "pin.fill");
    EXPECT_EQ(first.badgeText(), "h1");
    EXPECT_EQ(model->filteredCommands()[1].iconName, "bubble.left.and.bubble.right");
}

TEST_F(CommandPaletteViewModelTest, TheCaseRuleFollowsUnicodeLetters) {
    addGems({"École d'été", "ÖL"});
    auto model = loaded();
    EXPECT_EQ(shown(*model, "ÉCOLE D'ÉTÉ"), Strings{"École d'été"});
    EXPECT_EQ(shown(*model, "öl"), Strings{"ÖL"});
}

TEST_F(CommandPaletteViewModelTest, TheHighlightStaysOnARowThroughMovesFiltersAndShrinkingReloads) {
    addGems({"qa1", "qa2", "qa3", "qa4"});
    auto model = loaded();
    model->setSearchQuery("qa");
    ASSERT_EQ(model->filteredCount(), 4u);
    // Moves clamp to the list: -1 from row 0 stays at 0, and +10 stops at 3.
    model->moveSelection(-1);
    EXPECT_EQ(model->selectedIndex(), 0);
    model->moveSelection(10);
    EXPECT_EQ(model->selectedIndex(), 3);
    EXPECT_EQ(model->selectedCommand()->title, "qa4");

    // Typing puts the highlight back on the first row, and Return acts on the text as typed.
    model->setSearchQuery("qa2");
    EXPECT_EQ(model->selectedIndex(), 0);
    EXPECT_EQ(model->selectedCommand()->title, "qa2");

    // A reload that shrinks the list keeps the highlight on its last row.
    model->setSearchQuery("qa");
    // From row 0, a move of 3 reaches qa4. After qa4 and qa3 are removed, the reload clamps the
    // highlight to row 1, the last of the two remaining rows.
    model->moveSelection(3);
    database()->gemRepository().remove("000000000004");
    database()->gemRepository().remove("000000000003");
    model->loadCommands();
    EXPECT_EQ(model->selectedIndex(), 1);
    EXPECT_EQ(model->selectedCommand()->title, "qa2");

    // Nothing matches: no highlight, and the arrows change nothing.
    model->setSearchQuery("nothing like it");
    model->moveSelection(1);
    EXPECT_EQ(model->selectedIndex(), 0);
    // selectedIndex reads 0 even though no row is highlighted.
    EXPECT_EQ(model->selectedCommand(), std::nullopt);
}

TEST_F(CommandPaletteViewModelTest, AFailedReadKeepsTheBuiltInCommandsAndTheConversationsAndSaysSo) {
    addGems({"gem"});
    recent->list = {conversation("recent")};
    // Dropping the bookmark table makes the database read fail. The 9 built-ins plus the one
    // conversation make 10 commands, and the gem is missing from the "gem" search.
    database()->dbQueue()->write([](DatabaseConnection& db) { db.execute("DROP TABLE bookmarked_chat"); });
    auto model = loaded();
    EXPECT_EQ(model->errorMessage(), std::string(CommandPaletteViewModel::loadFailedMessage));
    EXPECT_EQ(model->commands().size(), 10u);
    EXPECT_EQ(shown(*model, "recent"), Strings{"recent"});
    EXPECT_EQ(shown(*model, "gem"), (Strings{"Create Gem", "Manage Gems", "Sync Gems", "View All Gems"}));
}

TEST_F(CommandPaletteViewModelTest, OpeningIndexesDroppedPromptFilesAndListsConversationsOnceRead) {
    auto model = std::make_unique<CommandPaletteViewModel>(database(), recent);
    int announced = 0;
    auto token = NotificationCenter::defaultCenter().observe(notifications::slashCommandsDidChange,
                                                             [&] { ++announced; });
    home.writeFile("dropped.txt", "Dropped prompt");
    // refreshPalette indexes new prompt files, announcing slashCommandsDidChange only when
    // something changed, and asks for a conversation refresh. Until answer is called, "h" lists
    // nothing.
    model->refreshPalette();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(shown(*model, "/"), Strings{"/dropped"});
    EXPECT_EQ(recent->refreshes, 1);
    EXPECT_EQ(shown(*model, "h"), Strings{});

    recent->answer({conversation("read from the page")});
    EXPECT_EQ(shown(*model, "h"), Strings{"read from the page"});

    // Nothing new on disk: no announcement; gems stored by a sync are listed at once.
    model->refreshPalette();
    EXPECT_EQ(announced, 1);
    addGems({"synced"});
    // Posting webContentDidSync makes the model read the gems again without a loadCommands call.
    NotificationCenter::defaultCenter().post(notifications::webContentDidSync);
    EXPECT_EQ(shown(*model, "synced"), Strings{"synced"});
}

}  // namespace
}  // namespace tavrin
