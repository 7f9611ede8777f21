/*
 * Exercises BookmarkToggle::toggleBookmark against the fixture's database and toast surface. Each
 * test builds a Page whose conversationTitle answers on a later main-loop turn, presses the toggle
 * through press, and then reads the stored bookmarks, the toasts, the callback records and the
 * log. Results that depend on the title arrive asynchronously and are waited for. Pages rejected
 * from their address alone are checked right after the press.
 */
#include <gtest/gtest.h>

#include <optional>

#include "LibraryFixture.hpp"
#include "support/LogCapture.hpp"
#include "library/BookmarkToggle.hpp"
#include "core/AppConstants.hpp"
#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"

namespace tavrin::testing {
namespace {

class BookmarkToggleTest : public LibraryFixture {
protected:
    // A page at `path` whose title script answers `title` (or fails) on the next main-loop turn.
    BookmarkToggle::Page page(const std::string& path, std::optional<std::string> title = "Trip plans",
                              std::optional<std::string> error = std::nullopt) {
        BookmarkToggle::Page result;
        result.address = geminiHomeURL + path;
        // Captures both answers by value and posts the reply through MainQueue::async, so
        // toggleBookmark sees it only after the loop turns.
        result.conversationTitle = [title, error](BookmarkToggle::TitleCompletion done) {
            MainQueue::async([done, title, error] { done(title, error); });
        };
        return result;
    }
    // Passes rename and organize callbacks that record 'id:title' and the id, so a test can see
    // which toast button called what.
    void press(const std::optional<BookmarkToggle::Page>& target) {
        BookmarkToggle::toggleBookmark(
            target, database->bookmarkedChatRepository(), toasts,
            [this](const std::string& id, const std::string& title) { renamed.push_back(id + ":" + title); },
            [this](const std::string& id) { organized.push_back(id); });
    }
    std::vector<BookmarkedChat> bookmarks() const { return database->bookmarkedChatRepository().fetchAll(); }
    // True once at least n toasts exist; waitFor runs the loop until then.
    bool waitForToasts(std::size_t n) {
        return waitFor([&] { return toasts->toasts().size() >= n; });
    }

    std::vector<std::string> renamed;
    std::vector<std::string> organized;
};

TEST_F(BookmarkToggleTest, AddsTheOpenConversationWithItsPathAndOffersRenameAndOrganize) {
    // The query and fragment are dropped: the stored url is '/app/0123456789abcdef' and the id is
    // its sixteen lowercase hex characters.
    press(page("/app/0123456789abcdef?hl=en#top"));
    ASSERT_TRUE(waitForToasts(1));
    auto stored = bookmarks();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].conversationId, "0123456789abcdef");
    EXPECT_EQ(stored[0].url, "/app/0123456789abcdef");
    EXPECT_EQ(stored[0].title, "Trip plans");
    EXPECT_FALSE(stored[0].shortcutKey);
    EXPECT_FALSE(stored[0].isPinned);

    const auto& toast = toasts->toasts().front();
    EXPECT_EQ(toast.title, "'Trip plans' added to bookmarks");
    EXPECT_EQ(toast.actionLabel, "Rename");
    EXPECT_FALSE(toast.isActionHighlighted);
    EXPECT_EQ(toast.secondaryActionLabel, "Organize");
    EXPECT_EQ(toast.duration, 5.0);
    // Invoking the primary and secondary actions must reach the rename and organize callbacks with
    // the stored id and title.
    toast.action();
    toast.secondaryAction();
    EXPECT_EQ(renamed, std::vector<std::string>{"0123456789abcdef:Trip plans"});
    EXPECT_EQ(organized, std::vector<std::string>{"0123456789abcdef"});
}

TEST_F(BookmarkToggleTest, TheSameConversationInAGemTogglesTheSameBookmark) {
    int changes = 0;
    // Counts bookmarksDidChange posts while observer is alive; one add and one removal make two.
    auto observer = NotificationCenter::defaultCenter().observe(notifications::bookmarksDidChange, [&] { ++changes; });
    press(page("/app/0123456789abcdef"));
    ASSERT_TRUE(waitForToasts(1));
    // Same id under a gem path: this second press removes the bookmark the first one added.
    press(page("/gem/a1b2c3d4e5f6/0123456789abcdef"));
    ASSERT_TRUE(waitForToasts(2));
    EXPECT_TRUE(bookmarks().empty());
    EXPECT_EQ(toasts->toasts().back().title, "Bookmark removed");
    EXPECT_FALSE(toasts->toasts().back().actionLabel);
    EXPECT_EQ(changes, 2);
}

TEST_F(BookmarkToggleTest, PageWithoutTitleIsNamedConversationWithRenameHighlighted) {
    // A title of 'Conversation' is stored as given but marks the Rename action as highlighted.
    press(page("/app/0123456789abcdef", "Conversation"));
    ASSERT_TRUE(waitForToasts(1));
    EXPECT_EQ(bookmarks().at(0).title, "Conversation");
    EXPECT_TRUE(toasts->toasts().front().isActionHighlighted);
}

TEST_F(BookmarkToggleTest, OnlyConversationPagesCanBeBookmarked) {
    // Rejected shapes: no path, the root, a bare /app, uppercase hex, a trailing slash, 15 and 17
    // characters, a gem with no conversation, an extra segment and a prefixed path.
    const std::vector<std::string> paths = {
        "",
        "/",
        "/app",
        "/app/0123456789ABCDEF",
        "/app/0123456789abcdef/",
        "/app/0123456789abcde",
        "/app/0123456789abcdef0",
        "/gem/a1b2c3d4e5f6",
        "/gem/a1b2c3d4e5f6/0123456789abcdef/more",
        "/mystuff",
        "/x/app/0123456789abcdef",
    };
    for (const auto& path : paths) {
        // Dismisses the previous toast before each press.
        toasts->toasts().empty() ? void() : toasts->dismiss(toasts->toasts().front().id);
        press(page(path));
        // No wait: a rejected address produces its toast during the press itself.
        ASSERT_FALSE(toasts->toasts().empty()) << path;
        EXPECT_EQ(toasts->toasts().back().title, "Only conversation pages can be bookmarked") << path;
    }
    // Both accepted shapes yield the last segment as the conversation id.
    EXPECT_EQ(BookmarkToggle::conversationId("/gem/a1b2c3d4e5f6/0123456789abcdef"), "0123456789abcdef");
    EXPECT_EQ(BookmarkToggle::conversationId("/app/0123456789abcdef"), "0123456789abcdef");
}

TEST_F(BookmarkToggleTest, NoPageMeansNothingToBookmark) {
    press(std::nullopt);
    // An empty Page counts the same as none: both give the same toast, and the log line is checked
    // below.
    press(BookmarkToggle::Page{});
    EXPECT_EQ(toastTitles(), (std::vector<std::string>{"No page to bookmark", "No page to bookmark"}));
    EXPECT_TRUE(LogCapture::contains("No URL available to bookmark"));
}

TEST_F(BookmarkToggleTest, TwoQuickPressesLeaveOneBookmarkAndReportTheSecond) {
    // Both presses happen before either title answer arrives. One bookmark is stored, and the
    // second press reports a failure that names the conversation id in the log.
    press(page("/app/0123456789abcdef"));
    press(page("/app/0123456789abcdef"));
    ASSERT_TRUE(waitForToasts(2));
    EXPECT_EQ(bookmarks().size(), 1u);
    EXPECT_EQ(toastTitles(),
              (std::vector<std::string>{"'Trip plans' added to bookmarks", "Failed to toggle bookmark"}));
    EXPECT_TRUE(LogCapture::contains("[toggleBookmark] Failed for conversation 0123456789abcdef: "));
}

TEST_F(BookmarkToggleTest, FailingTitleScriptAddsNothing) {
    // The script fails with no title, so no bookmark is written and only the failure toast
    // appears.
    press(page("/app/0123456789abcdef", std::nullopt, std::string("script error")));
    ASSERT_TRUE(waitForToasts(1));
    EXPECT_TRUE(bookmarks().empty());
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Failed to toggle bookmark"});
}

TEST_F(BookmarkToggleTest, WithoutToastsOrActionsTheBookmarkStillChanges) {
    // With null toasts and actions the bookmark is still written; no toast is needed for the
    // toggle to finish.
    BookmarkToggle::toggleBookmark(page("/app/0123456789abcdef"), database->bookmarkedChatRepository(), nullptr,
                                   nullptr, nullptr);
    ASSERT_TRUE(waitFor([&] { return bookmarks().size() == 1; }));
    // A second conversation, this time with toasts, gives the first toast, since the earlier
    // toggle had no toast surface.
    press(page("/app/fedcba9876543210"));
    ASSERT_TRUE(waitForToasts(1));
    // The offered buttons do nothing when the surface gave no actions.
    BookmarkToggle::toggleBookmark(page("/app/1111111111111111"), database->bookmarkedChatRepository(), toasts, nullptr,
                                   nullptr);
    // hasAction and hasSecondaryAction stay true even though toggleBookmark got null callbacks.
    ASSERT_TRUE(waitForToasts(2));
    const auto& toast = toasts->toasts().back();
    EXPECT_TRUE(toast.hasAction());
    EXPECT_TRUE(toast.hasSecondaryAction());
    toast.action();
    toast.secondaryAction();
}

}  // namespace
}  // namespace tavrin::testing
