#pragma once

#include <string>

namespace tavrin {

// Which addresses a hosted page may show. The main frame stays on the Gemini origin and on the
// Google sign-in and account pages that signing in needs; every other web address belongs in
// the user's browser. Pure text logic, no WebKit.
class GeminiOrigin {
public:
    // `origin` is a scheme, host and optional port without a path; by default geminiHomeURL.
    GeminiOrigin();
    explicit GeminiOrigin(const std::string& origin);

    // Same scheme, host and port as the Gemini origin.
    bool contains(const std::string& uri) const;
    // An https page of Google's sign-in and account hosts.
    static bool isSignInPage(const std::string& uri);
    // The main frame may show it: the Gemini origin, the sign-in pages, about:blank.
    bool mayShowInView(const std::string& uri) const;
    // An http or https address that may be handed to the default browser.
    static bool mayOpenInBrowser(const std::string& uri);

private:
    std::string scheme_;
    std::string host_;
    int port_ = -1;
};

}  // namespace tavrin
