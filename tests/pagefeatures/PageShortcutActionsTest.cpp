/*
 * Tests for PageShortcutActions on fixture pages: bookmarking the open conversation, and
 * Ctrl-digit shortcuts that open a gem. Each test triggers an action and waits for the first toast
 * as the sign it finished. Then it checks the database, the toast titles and the captured log.
 */
#include <gtest/gtest.h>

#include <webkit/webkit.h>

#include "support/LogCapture.hpp"
#include "PageFixture.hpp"
#include "bridge/PageShortcutActions.hpp"
#include "core/AppConstants.hpp"

namespace tavrin::testing {
namespace {

using PageShortcutActionsTest = PageFixture;

TEST_F(PageShortcutActionsTest, BookmarksTheOpenConversationUnderItsPageTitle) {
    open("/app/0123456789abcdef");
    PageShortcutActions::toggleBookmark(store, database, toasts, nullptr, nullptr);
    // The toast marks the end of the action, so the repository is read only after it appears.
    ASSERT_TRUE(waitFor([&] { return !toasts->toasts().empty(); }));
    auto bookmarks = database->bookmarkedChatRepository().fetchAll();
    ASSERT_EQ(bookmarks.size(), 1u);
    EXPECT_EQ(bookmarks[0].title, "Trip to Lisbon");
    EXPECT_EQ(bookmarks[0].url, "/app/0123456789abcdef");
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"'Trip to Lisbon' added to bookmarks"});
}

TEST_F(PageShortcutActionsTest, UnheldDigitSyncsOnceAndOpensAGemTheSyncBroughtIn) {
    open("/pagefeatures/gems.html");
    // The key is assigned to a gem that is not stored yet; the page lists it.
    database->gemShortcutRepository().setShortcut("fedcba987654", "8");
    PageShortcutActions::handleDigitShortcut("8", store, database, toasts);
    ASSERT_TRUE(waitFor([&] { return !toasts->toasts().empty(); }));
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Tutor"});
    // The digit pointed at an unstored gem, so exactly one sync ran, reporting six gems from the
    // page.
    EXPECT_EQ(LogCapture::count("Successfully synced 6 unique gems"), 1);
    ASSERT_TRUE(waitFor([&] {
        const char* uri = webkit_web_view_get_uri(webView());
        // The web view must reach the gem's page under the Gemini home URL for the assigned id.
        return uri && std::string(uri) == geminiHomeURL + "/gem/fedcba987654";
    }));

    // Dismissing the first toast empties the list, so the next check sees only the new toast.
    toasts->dismiss(toasts->toasts().front().id);
    // Digit 9 has no assignment and no store is passed. A sync count still at 1 shows that this
    // miss did not sync again.
    PageShortcutActions::handleDigitShortcut("9", nullptr, database, toasts);
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"No gem or bookmark assigned to Ctrl+9"});
    EXPECT_EQ(LogCapture::count("Successfully synced"), 1);
}

}  // namespace
}  // namespace tavrin::testing
