/*
 * Tests the command dispatcher that SharedCommandActions builds from two injected services. The
 * fixture records every workspace handed to openWorkspaceWindow and makes confirmBookmarkRemoval
 * decline at once. Each test starts with the database cache and shared profiles reset, and uses
 * the active profile's database, a fresh WebViewStore and a fresh ToastManager. execute returns
 * whether the dispatcher handled the command itself. Toasts arrive through the main loop, so tests
 * run it before reading titles.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "bridge/SharedCommandActions.hpp"
#include "bridge/WebViewStore.hpp"
#include "core/AppConstants.hpp"
#include "core/AppDirectories.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/ToastManager.hpp"
#include "core/UserDefaults.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using Kind = CommandAction::Kind;

// Only the action varies between tests; the other Command fields are fixed placeholders.
Command command(CommandAction action) {
    return Command{"id", "title", std::nullopt, "sparkles", std::nullopt, false, action};
}

class SharedCommandActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing cached databases and profiles before fetching the active one stops an earlier
        // test's database from being reused here.
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
        database_ = testing::activeProfileDatabase();
        SharedCommandActions::Services services;
        services.openWorkspaceWindow = [this](const Workspace& workspace, const std::string& profileId) {
            openedWorkspaces_.emplace_back(workspace, profileId);
        };
        // Declines every removal at once, so no test waits on a question.
        services.confirmBookmarkRemoval = [](const BookmarkedChat&, const std::shared_ptr<WebViewStore>&,
                                             std::function<void(bool)> answer) { answer(false); };
        actions_ = std::make_unique<SharedCommandActions>(std::move(services));
    }
    void TearDown() override {
        DatabaseManager::removeAllCachedForTesting();
        testing::resetSharedProfiles();
    }

    // Titles in the order the ToastManager holds them, so tests can compare sequences.
    std::vector<std::string> toastTitles() const {
        std::vector<std::string> titles;
        for (const auto& toast : toasts_->toasts()) titles.push_back(toast.title);
        return titles;
    }

    testing::TempXdg home_;
    std::unique_ptr<SharedCommandActions> actions_;
    std::shared_ptr<DatabaseManager> database_;
    std::vector<std::pair<Workspace, std::string>> openedWorkspaces_;
    std::shared_ptr<WebViewStore> store_ = WebViewStore::create();
    std::shared_ptr<ToastManager> toasts_ = std::make_shared<ToastManager>();
};

TEST_F(SharedCommandActionsTest, TheSurfacesOwnActionsAndWorkspacesAreHandedBack) {
    // These are the surface's named actions (or its own way of loading a workspace): the
    // dispatcher starts none of them itself.
    for (auto kind :
         {Kind::loadWorkspace, Kind::manageShortcuts, Kind::showExportOptions, Kind::manageGems, Kind::manageBookmarks,
          Kind::manageSlashCommands, Kind::manageWorkspaces, Kind::createGem, Kind::viewAllGems, Kind::syncGems}) {
        // loadWorkspace carries a Workspace payload and needs its own factory; the other kinds
        // carry none.
        auto action =
            kind == Kind::loadWorkspace ? CommandAction::loadWorkspace(Workspace{}) : CommandAction::plain(kind);
        // false means the dispatcher left the action to the surface; the kind's number names the
        // failing case.
        EXPECT_FALSE(actions_->execute(command(action), store_, database_, toasts_)) << static_cast<int>(kind);
    }
    EXPECT_TRUE(openedWorkspaces_.empty());
    // Gives any toast that would be posted later a chance to appear before the emptiness check.
    testing::runMainLoopFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(toastTitles().empty());
    EXPECT_EQ(UserDefaults::standard().stringForKey("selectedSettingsTab"), "");
}

TEST_F(SharedCommandActionsTest, OpenCommandsToastTheirTitlesAndSkipInvalidAddresses) {
    Gem gem;
    gem.gemId = "0123456789ab";
    gem.title = "Writer";
    ChatConversation chat{"0123456789abcdef", "Trip plan", "/app/0123456789abcdef", false};
    // A path with spaces: execute still reports it handled, but it yields no toast, so only two
    // titles are expected.
    ChatConversation broken{"x", "Broken", "/app/ bad path with spaces", false};
    EXPECT_TRUE(actions_->execute(command(CommandAction::openGem(gem)), store_, database_, toasts_));
    EXPECT_TRUE(actions_->execute(command(CommandAction::openChat(broken)), store_, database_, toasts_));
    EXPECT_TRUE(actions_->execute(command(CommandAction::openChat(chat)), store_, database_, toasts_));
    // Waits for both toasts because they are posted through the main loop, not during execute.
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return toastTitles().size() == 2; }));
    EXPECT_EQ(toastTitles(), (std::vector<std::string>{"Writer", "Trip plan"}));
    // Example: gemId "0123456789ab" gives geminiHomeURL + "/gem/0123456789ab".
    EXPECT_EQ(SharedCommandActions::gemAddress(gem), geminiHomeURL + "/gem/0123456789ab");
}

TEST_F(SharedCommandActionsTest, SlashCommandWithoutItsFileCountsAsHandled) {
    SlashCommand missing;
    missing.name = "gone";
    missing.filePath = "gone.txt";
    EXPECT_TRUE(actions_->execute(command(CommandAction::insertSlashCommand(missing)), store_, database_, toasts_));
    SlashCommand outside;
    outside.name = "escape";
    // A path that climbs out with "..": like the missing file, it counts as handled and shows no
    // toast.
    outside.filePath = "../../config/org.tavrin.Tavrin/defaults.ini";
    EXPECT_TRUE(actions_->execute(command(CommandAction::insertSlashCommand(outside)), store_, database_, toasts_));
    testing::runMainLoopFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(toastTitles().empty());
}

TEST_F(SharedCommandActionsTest, BookmarkInANewWindowIsAOnePanelWorkspaceOfTheGivenProfile) {
    BookmarkedChat bookmark;
    bookmark.conversationId = "0123456789abcdef";
    bookmark.title = "Trip plan";
    bookmark.url = "/app/0123456789abcdef";
    // The workspace is recorded synchronously, so the size can be checked straight away.
    actions_->openBookmarkInNewWindow(bookmark, "work-profile");
    ASSERT_EQ(openedWorkspaces_.size(), 1u);
    const auto& [workspace, profileId] = openedWorkspaces_.front();
    EXPECT_EQ(workspace.name, "Trip plan");
    // The bookmark's relative url is joined to geminiHomeURL; with no id and not pinned, the
    // workspace is unsaved.
    EXPECT_EQ(workspace.urls, std::vector<std::string>{geminiHomeURL + "/app/0123456789abcdef"});
    EXPECT_FALSE(workspace.id.has_value());
    EXPECT_FALSE(workspace.isPinned);
    EXPECT_EQ(profileId, "work-profile");
}

TEST_F(SharedCommandActionsTest, EveryServiceAndTheDatabaseAreRequiredAndASyncWithoutAPageSaysItFailed) {
    // Empty Services are refused at construction rather than failing at first use.
    EXPECT_THROW(SharedCommandActions(SharedCommandActions::Services{}), std::invalid_argument);
    // No command falls back to some other profile's database.
    EXPECT_THROW(actions_->execute(command(CommandAction::openChat(ChatConversation{})), store_, nullptr, toasts_),
                 std::invalid_argument);
    // A null database is refused here too, as in execute.
    EXPECT_THROW(actions_->syncGems(nullptr, store_, toasts_), std::invalid_argument);
    // store_ has loaded no page, so the sync cannot run and reports "Sync failed" as a toast.
    actions_->syncGems(database_, store_, toasts_);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return toastTitles().size() == 1; }));
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Sync failed"});
}

}  // namespace
}  // namespace tavrin
