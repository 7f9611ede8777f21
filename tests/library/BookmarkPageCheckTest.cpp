/*
 * Table test for BookmarkPageCheck::isMissingConversation. A conversation counts as missing on a
 * 404 status or when a whole path segment reads error or 404. A 404 inside a longer segment, the
 * query, the fragment, a sign-in page, a 500, or an absent status or address do not count.
 */
#include <gtest/gtest.h>

#include "library/BookmarkPageCheck.hpp"

namespace tavrin {
namespace {

struct Case {
    const char* name;
    // Absent when the status is not known, as while a page is still loading.
    std::optional<int> status;
    std::optional<std::string> url;
    bool missing;
};

TEST(BookmarkPageCheck, JudgesByStatusAndWholePathSegmentsOnly) {
    const Case cases[] = {
        {"404 status", 404, std::string("https://gemini.example/app/0123456789abcdef"), true},
        {"error page path", 200, std::string("https://gemini.example/error"), true},
        {"404 page path", std::nullopt, std::string("https://gemini.example/app/404"), true},
        {"identifier holding 404", 200, std::string("https://gemini.example/app/404abc0123456789"), false},
        {"error in the query", 200, std::string("https://gemini.example/app/0123456789abcdef?error=1"), false},
        {"error in the fragment", 200, std::string("https://gemini.example/app/0123456789abcdef#404"), false},
        {"sign-in redirect", 200,
         std::string("https://accounts.example.com/v3/signin/identifier?continue=https%3A%2F%2Fg%2Ferror"), false},
        {"still loading", std::nullopt, std::string("https://gemini.example/app/0123456789abcdef"), false},
        {"no address", std::nullopt, std::nullopt, false},
        {"server error", 500, std::string("https://gemini.example/app/0123456789abcdef"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BookmarkPageCheck::isMissingConversation(c.status, c.url), c.missing) << c.name;
    }
}

}  // namespace
}  // namespace tavrin
