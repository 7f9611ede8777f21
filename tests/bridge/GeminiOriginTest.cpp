/*
 * Checks GeminiOrigin's address rules against a table of URIs. mayShowInView is asked of an origin
 * built for one host, and the static mayOpenInBrowser is asked of the same URI.
 */
#include <gtest/gtest.h>

#include "bridge/GeminiOrigin.hpp"

namespace tavrin {
namespace {

TEST(GeminiOriginTest, KeepsTheMainFrameOnGeminiAndSignInPages) {
    const GeminiOrigin origin("https://gemini.example.com");
    struct Case {
        const char* uri;
        bool showInView;
        bool openInBrowser;
    };
    // Rows by example: an uppercase host with an explicit :443 still matches, while http, port
    // 8443 and a host ending in ".evil.test" do not. An address with user info is refused by both
    // checks, and about:blank may be shown in the view but not opened in the browser.
    const Case cases[] = {
        {"https://gemini.example.com", true, true},
        {"https://gemini.example.com/app/0123456789abcdef?hl=en", true, true},
        {"https://GEMINI.example.com:443/gems/view", true, true},
        {"http://gemini.example.com/app", false, true},
        {"https://gemini.example.com:8443/", false, true},
        {"https://gemini.example.com.evil.test/", false, true},
        {"https://user@gemini.example.com/", false, false},
        {"https://accounts.google.com/ServiceLogin?continue=x", true, true},
        {"https://accounts.youtube.com/accounts/CheckConnection", true, true},
        {"http://accounts.google.com/", false, true},
        {"https://accounts.google.com.evil.test/", false, true},
        {"https://example.com/elsewhere", false, true},
        {"about:blank", true, false},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"data:text/html,hi", false, false},
        {"not a uri", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(origin.mayShowInView(c.uri), c.showInView) << c.uri;
        EXPECT_EQ(GeminiOrigin::mayOpenInBrowser(c.uri), c.openInBrowser) << c.uri;
    }
}

TEST(GeminiOriginTest, LoopbackOriginComparesThePort) {
    const GeminiOrigin origin("http://127.0.0.1:47213");
    EXPECT_TRUE(origin.contains("http://127.0.0.1:47213/app/0123456789abcdef"));
    EXPECT_FALSE(origin.contains("http://127.0.0.1:47214/"));
    EXPECT_FALSE(origin.contains("http://localhost:47213/"));
}

}  // namespace
}  // namespace tavrin
