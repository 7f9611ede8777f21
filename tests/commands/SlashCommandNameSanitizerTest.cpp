/*
 * Tests SlashCommandNameSanitizer. sanitize lowercases the text and keeps only letters, marks,
 * numbers, dash and underscore. Each ASCII space becomes a dash, and everything else is dropped,
 * including slashes, dots, control characters, emoji and invalid UTF-8. sanitizedBaseName and
 * sanitizedFolder throw SlashCommandNameError when nothing is left or the lowercased result
 * exceeds their byte limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/SlashCommandNameSanitizer.hpp"

namespace tavrin {
namespace {

using namespace std::string_literals;

TEST(SlashCommandNameSanitizerTest, KeepsLettersMarksNumbersDashAndUnderscoreOnly) {
    // "x  y" becomes "x--y" because each space maps on its own with no collapsing;
    // "../../etc/passwd" loses every dot and slash.
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"My Prompt!", "my-prompt"},
        {"Café Notes", "café-notes"},
        {"a/b", "ab"},
        {"x  y", "x--y"},
        {"snake_case-Name", "snake_case-name"},
        {"..", ""},
        {"../../etc/passwd", "etcpasswd"},
        {".hidden", "hidden"},
        {"a\0b"s, "ab"},
        {"tab\there\nline\r", "tabhereline"},
        {"\xC2\xA0non-breaking", "non-breaking"},  // only U+0020 becomes "-"
        {"\xF0\x9F\x99\x82 ok", "-ok"},            // emoji dropped
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"e\xCC\x81", "e\xCC\x81"},                // combining mark kept
        {"\xD9\xA3\xD9\xA4", "\xD9\xA3\xD9\xA4"},  // Arabic-Indic digits
        {"\xC4\xB0stanbul", "i\xCC\x87stanbul"},   // the same lower case in every locale
        {"bad\xFFutf8", "badutf8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlashCommandNameSanitizer::sanitize(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(SlashCommandNameSanitizerTest, RefusesNamesThatLeaveNothingOrDoNotFitAFileName) {
    // Every input here sanitizes to nothing, e.g. "./." loses both dots and the slash.
    for (const std::string& hostile : {""s, ".."s, "/"s, "./."s, "\0"s, "\xF0\x9F\x99\x82"s, "!?*"s, "\x01\x02"s}) {
        EXPECT_THROW(SlashCommandNameSanitizer::sanitizedBaseName(hostile), SlashCommandNameError)
            << "name: " << hostile;
        EXPECT_THROW(SlashCommandNameSanitizer::sanitizedFolder(hostile), SlashCommandNameError)
            << "folder: " << hostile;
    }
    // The limit is inclusive: exactly maxBaseNameBytes passes, one byte more throws.
    const std::string longest(SlashCommandNameSanitizer::maxBaseNameBytes, 'a');
    EXPECT_EQ(SlashCommandNameSanitizer::sanitizedBaseName(longest), longest);
    EXPECT_THROW(SlashCommandNameSanitizer::sanitizedBaseName(longest + "a"), SlashCommandNameError);
    // Lower-casing may grow a name: the limit applies to what lands on disk.
    std::string dotted;
    // 200 bytes as typed become 300 once lowercased, and the test expects that longer form to be
    // refused.
    for (int i = 0; i < 100; ++i) dotted += "\xC8\xBA";  // U+023A grows to three bytes in lower case
    EXPECT_THROW(SlashCommandNameSanitizer::sanitizedBaseName(dotted), SlashCommandNameError);
    // Folders allow up to 255 bytes; 256 throws.
    EXPECT_EQ(SlashCommandNameSanitizer::sanitizedFolder(std::string(255, 'f')), std::string(255, 'f'));
    EXPECT_THROW(SlashCommandNameSanitizer::sanitizedFolder(std::string(256, 'f')), SlashCommandNameError);
}

}  // namespace
}  // namespace tavrin
