#include <gtest/gtest.h>

#include "core/LogText.hpp"

namespace tavrin {
namespace {

// Logs carry where a page is, never what the user searched, shared or signed in with.
TEST(LogText, AnAddressKeepsItsPathAndLosesItsQueryFragmentAndCredentials) {
    const std::pair<const char*, const char*> table[] = {
        {"https://gemini.google.com/app/0123456789abcdef?hl=en&q=my+secret", "https://gemini.google.com/app/0123456789abcdef"},
        {"https://gemini.google.com/gem/a1b2c3d4e5f6#chat", "https://gemini.google.com/gem/a1b2c3d4e5f6"},
        {"https://user:password@example.com/image.png?token=abc", "https://example.com/image.png"},
        {"http://127.0.0.1:47213/", "http://127.0.0.1:47213/"},
        {"/app/0123456789abcdef?x=1", "/app/0123456789abcdef"},
        {"about:blank", "about:blank"},
        {"", ""},
    };
    for (const auto& [given, logged] : table) EXPECT_EQ(LogText::address(given), logged) << given;
}

// A saved file's name is often the conversation's title: logs keep its folder and kind.
TEST(LogText, ASavedFileKeepsItsFolderAndExtensionOnly) {
    const std::pair<const char*, const char*> table[] = {
        {"/home/u/Documents/My secret plans.pdf", ".pdf in /home/u/Documents"},
        {"/home/u/Documents/Trip to Rome.v2.json", ".json in /home/u/Documents"},
        {"/tmp/notes", "a file without extension in /tmp"},
    };
    for (const auto& [given, logged] : table) EXPECT_EQ(LogText::savedFile(given), logged) << given;
}

}  // namespace
}  // namespace tavrin
