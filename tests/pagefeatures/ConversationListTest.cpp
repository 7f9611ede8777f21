/*
 * Checks the conversation-list cache that is filled by scraping the page. It covers ordering,
 * skipping malformed items, a page without a list, refresh guards, and keeping the list after the
 * web view is gone. The page-free tests drive the static `parse` and the cache's filter directly.
 * `refresh` is asynchronous: `isLoading` turns true at once and false when the scrape's outcome
 * has been stored.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.hpp"
#include "PageFixture.hpp"
#include "bridge/ChatConversationCacheManager.hpp"
#include "bridge/ChatConversationScraper.hpp"

namespace tavrin::testing {
namespace {

using Conversations = std::vector<ChatConversation>;

class ConversationListTest : public PageFixture {
protected:
    // Refreshes the cache from the page and waits for the refresh to end.
    void refresh(ChatConversationCacheManager& cache) {
        // The web view must be set before `refresh`, or the refresh is refused and logged.
        cache.setWebView(webView());
        cache.refresh();
        // Loading must already be true right after the call, which shows the scrape finishes later
        // on the main loop.
        ASSERT_TRUE(cache.isLoading());
        ASSERT_TRUE(waitFor([&] { return !cache.isLoading(); }));
    }
};

TEST_F(ConversationListTest, KeepsPinnedFirstAndPageOrderAndSkipsMalformedItems) {
    open("/pagefeatures/conversations.html");
    ChatConversationCacheManager cache;
    refresh(cache);

    // Pinned items come first, then the rest in page order. For "dd0", the id taken from
    // "/prefix/app/dd0Fxyz" stops at the upper-case "F".
    const Conversations expected = {
        {"bbbb000000000002", "Pinned later", "/app/bbbb000000000002", true},
        {"ffff000000000006", "Pinned too", "/app/ffff000000000006", true},
        {"aaaa000000000001", "First chat", "/app/aaaa000000000001", false},
        {"dd0", "Upper case ends the id", "/prefix/app/dd0Fxyz", false},
        {"1234000000000007", "Last plain", "/app/1234000000000007", false},
    };
    EXPECT_EQ(cache.conversations(), expected);
    // A timestamp is set on success, even though the scraped list here has five entries rather
    // than being compared to an older one.
    EXPECT_TRUE(cache.lastUpdated().has_value());
    EXPECT_TRUE(LogCapture::contains("Successfully scraped 5 conversations"));
    EXPECT_TRUE(LogCapture::contains("Cache refreshed with 5 conversations"));
}

TEST_F(ConversationListTest, PageWithoutListGivesAnEmptySuccessfulRefresh) {
    open("/pagefeatures/prompt.html");
    ChatConversationCacheManager cache;
    refresh(cache);
    // An empty list still counts as a successful refresh: it sets `lastUpdated` and logs a count
    // of 0.
    EXPECT_TRUE(cache.conversations().empty());
    EXPECT_TRUE(cache.lastUpdated().has_value());
    EXPECT_TRUE(LogCapture::contains("Cache refreshed with 0 conversations"));
}

TEST_F(ConversationListTest, RefreshWithoutPageOrDuringARefreshChangesNothing) {
    ChatConversationCacheManager cache;
    // No web view has been set, so the refresh is refused and loading never starts.
    cache.refresh();
    EXPECT_TRUE(LogCapture::contains("Cannot refresh conversations: WebView not set"));
    EXPECT_FALSE(cache.isLoading());

    open("/pagefeatures/conversations.html");
    cache.setWebView(webView());
    cache.refresh();
    // The second call comes while the first is still loading. It is logged as skipped once, and
    // only one "Cache refreshed" follows.
    cache.refresh();
    EXPECT_EQ(LogCapture::count("Refresh already in progress, skipping"), 1);
    ASSERT_TRUE(waitFor([&] { return !cache.isLoading(); }));
    EXPECT_EQ(LogCapture::count("Cache refreshed with"), 1);
}

TEST_F(ConversationListTest, LostPageKeepsTheCachedList) {
    open("/pagefeatures/conversations.html");
    ChatConversationCacheManager cache;
    refresh(cache);
    const auto before = cache.conversations();
    const auto updated = cache.lastUpdated();
    // The view hierarchy drops the web view.
    window->unset_child();
    // Dropping the host releases the web view; the cache notices on its own, and `webView()` turns
    // null.
    host.reset();
    ASSERT_TRUE(waitFor([&] { return cache.webView() == nullptr; }));
    cache.refresh();
    EXPECT_TRUE(LogCapture::contains("Cannot refresh conversations: WebView not set"));
    // A refused refresh leaves both the list and its timestamp as they were.
    EXPECT_EQ(cache.conversations(), before);
    EXPECT_EQ(cache.lastUpdated(), updated);
}

TEST(ConversationAnswerTest, SkipsEntriesWithMissingOrMistypedFields) {
    auto answer = nlohmann::json::parse(R"([
        {"id": "a1", "title": "Kept", "url": "/app/a1", "isPinned": false, "extra": 1},
        {"id": "a2", "title": "No pin", "url": "/app/a2"},
        {"id": "a3", "title": "Pin as text", "url": "/app/a3", "isPinned": "true"},
        {"id": 4, "title": "Number id", "url": "/app/4", "isPinned": true},
        {"title": "No id", "url": "/app/a5", "isPinned": true},
        {"id": "a6", "title": null, "url": "/app/a6", "isPinned": true},
        {"id": "a7", "title": "Also kept", "url": "/app/a7", "isPinned": true}
    ])");
    // Only a1 and a7 survive. a2 lacks `isPinned`, a3 has it as text, 4 has a number id, the fifth
    // has no id, and a6 has a null title. Extra fields such as "extra" are ignored.
    auto parsed = ChatConversationScraper::parse(answer);
    ASSERT_TRUE(parsed.has_value());
    const Conversations expected = {{"a1", "Kept", "/app/a1", false}, {"a7", "Also kept", "/app/a7", true}};
    EXPECT_EQ(*parsed, expected);

    // A non-array, or an array holding a non-object, fails the whole parse. A malformed object
    // inside the array is only skipped, as above.
    for (const char* shape : {"null", "\"text\"", "{\"id\": \"a1\"}", "[1, 2]", "[{\"id\": \"a\"}, \"x\"]"}) {
        EXPECT_FALSE(ChatConversationScraper::parse(nlohmann::json::parse(shape)).has_value()) << shape;
    }
    // An empty array is a successful parse that yields no conversations.
    EXPECT_TRUE(ChatConversationScraper::parse(nlohmann::json::array())->empty());
}

TEST(ConversationFilterTest, MatchesTitlesInAnyLetterCase) {
    // The filter works on the cache only; fill it through a page-free route: a parsed answer.
    struct Row {
        std::string query;
        std::vector<std::string> titles;
    };
    // The non-ASCII titles check that letter case is folded beyond plain ASCII.
    const std::vector<std::string> titles = {"Trip to Rome", "ROME notes", "Budget", "Übersicht Öl"};
    const std::vector<Row> rows = {
        {"", titles},
        {"ROME", {"Trip to Rome", "ROME notes"}},
        {" ", {"Trip to Rome", "ROME notes", "Übersicht Öl"}},
        {"übersicht", {"Übersicht Öl"}},
        {"missing", {}},
    };
    nlohmann::json answer = nlohmann::json::array();
    for (const auto& title : titles) {
        // Every entry gets the id "1". All four still come back from the filter, so neither
        // parsing nor the cache merges entries by id.
        answer.push_back({{"id", "1"}, {"title", title}, {"url", "/app/1"}, {"isPinned", false}});
    }
    ChatConversationCacheManager cache;
    // Fills the cache directly, so the filter runs without any page or refresh.
    cache.setConversationsForTesting(*ChatConversationScraper::parse(answer));
    for (const auto& row : rows) {
        std::vector<std::string> found;
        for (const auto& conversation : cache.filteredConversations(row.query)) found.push_back(conversation.title);
        EXPECT_EQ(found, row.titles) << "query '" << row.query << "'";
    }
}

}  // namespace
}  // namespace tavrin::testing
