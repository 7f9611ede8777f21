/*
 * Checks the parsers for the messages a page posts: input and key events, actions, clipboard
 * images, and the base64 decoder the images rely on. Each parse function returns a variant holding
 * either the parsed value or a refusal. Each test checks which alternative came back with
 * std::holds_alternative before reading it. Clipboard refusals also carry a failure kind, so each
 * stage of the check can be told apart. Malformed bodies run through tables in loops, and each
 * failed expectation dumps the body that was wrongly accepted.
 */
#include <gtest/gtest.h>

#include "bridge/PageMessage.hpp"

namespace tavrin {
namespace {

using json = nlohmann::json;

// A 1x1 PNG.
constexpr const char* pixelPNG =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

TEST(PageMessageTest, InputMessagesAreReadWithTheirStatedTypes) {
    // Every field of an input message is given here, so each can be checked against the event
    // field it fills.
    auto input = PageMessage::parseInput(
        json{{"type", "input"}, {"char", "/"}, {"fullText", "ab/"}, {"cursorPosition", 3}, {"isAtLineStart", true}});
    ASSERT_TRUE(std::holds_alternative<PageMessage::InputEvent>(input));
    const auto& event = std::get<PageMessage::InputEvent>(input);
    EXPECT_FALSE(event.isKeydown);
    EXPECT_EQ(event.character, "/");
    EXPECT_EQ(event.fullText, "ab/");
    EXPECT_EQ(event.cursorPosition, 3);
    EXPECT_TRUE(event.isAtLineStart);

    // A keydown carries a key instead of a char; both kinds come back as the same InputEvent, told
    // apart only by isKeydown.
    auto key =
        PageMessage::parseInput(json{{"type", "keydown"}, {"key", "Enter"}, {"fullText", "x"}, {"cursorPosition", 1}});
    ASSERT_TRUE(std::holds_alternative<PageMessage::InputEvent>(key));
    EXPECT_TRUE(std::get<PageMessage::InputEvent>(key).isKeydown);
    EXPECT_EQ(std::get<PageMessage::InputEvent>(key).key, "Enter");

    // A message without a type is an input message, with defaults for what is missing.
    auto untyped = PageMessage::parseInput(json{{"fullText", "hi"}});
    ASSERT_TRUE(std::holds_alternative<PageMessage::InputEvent>(untyped));
    EXPECT_FALSE(std::get<PageMessage::InputEvent>(untyped).isKeydown);
    EXPECT_EQ(std::get<PageMessage::InputEvent>(untyped).cursorPosition, 0);
}

// Each body breaks one rule: it is not an object, its type is not a string or not a known one, a
// field has the wrong JSON type, cursorPosition is not a whole number that fits (2.5, -1, 1e12),
// or a keydown's key is missing, not a string, or one the parser does not take, as with "a".
TEST(PageMessageTest, MalformedInputMessagesAreRefused) {
    const json cases[] = {
        json::array({1, 2}),
        json("text"),
        json{{"type", 5}},
        json{{"type", "paste"}},
        json{{"fullText", 12}},
        json{{"cursorPosition", "3"}},
        json{{"cursorPosition", 2.5}},
        json{{"cursorPosition", -1}},
        json{{"cursorPosition", 1e12}},
        json{{"char", json::array()}},
        json{{"isAtLineStart", "true"}},
        json{{"type", "keydown"}},
        json{{"type", "keydown"}, {"key", "a"}},
        json{{"type", "keydown"}, {"key", true}},
    };
    for (const auto& body : cases) {
        EXPECT_TRUE(std::holds_alternative<PageMessage::Refusal>(PageMessage::parseInput(body))) << body.dump();
    }
}

TEST(PageMessageTest, ActionMessagesNeedAnActionText) {
    // An action must be an object holding a string under action; a bare string and a number in
    // that place are both refused.
    EXPECT_EQ(std::get<std::string>(PageMessage::parseAction(json{{"action", "toggleSidebar"}})), "toggleSidebar");
    EXPECT_TRUE(std::holds_alternative<PageMessage::Refusal>(PageMessage::parseAction(json("toggleSidebar"))));
    EXPECT_TRUE(std::holds_alternative<PageMessage::Refusal>(PageMessage::parseAction(json{{"action", 1}})));
}

TEST(PageMessageTest, ClipboardImagesAreDecodedStrictly) {
    using F = PageMessage::ClipboardFailure;
    auto message = [](json data, json type = "image") {
        return json{{"type", type}, {"mimeType", "image/png"}, {"data", data}};
    };
    const std::string png = std::string("data:image/png;base64,") + pixelPNG;

    // The prefix up to the comma is taken off and the rest decoded; the image reports image/png
    // and holds 70 decoded bytes.
    auto accepted = PageMessage::parseClipboard(message(png));
    ASSERT_TRUE(std::holds_alternative<PageMessage::ClipboardImage>(accepted));
    EXPECT_EQ(std::get<PageMessage::ClipboardImage>(accepted).mimeType, "image/png");
    EXPECT_EQ(std::get<PageMessage::ClipboardImage>(accepted).bytes.size(), 70u);

    struct Case {
        json body;
        F failure;
    };
    // The same payload with a newline after its twentieth character; whitespace is not allowed in
    // the payload, so this fails as undecodable rather than as a bad URL.
    const std::string withLineBreak = std::string("data:image/png;base64,") + std::string(pixelPNG).insert(20, "\n");
    // Failures follow the order of the checks: the message shape (invalidMessage), then the URL
    // header, which needs data:, a well-formed image type and ;base64 before a comma
    // (invalidDataURL), then the payload (undecodable).
    const Case cases[] = {
        {json::array(), F::invalidMessage},
        {message(png, "text"), F::invalidMessage},
        {json{{"type", "image"}}, F::invalidMessage},
        {message(42), F::invalidMessage},
        {message("data:image/png;base64"), F::invalidDataURL},
        {message(std::string("data:text/html;base64,") + pixelPNG), F::invalidDataURL},
        {message(std::string("data:image/png,") + pixelPNG), F::invalidDataURL},
        {message(std::string("javascript:image/png;base64,") + pixelPNG), F::invalidDataURL},
        {message(std::string("data:image/p<g;base64,") + pixelPNG), F::invalidDataURL},
        {message(withLineBreak), F::undecodable},
        {message("data:image/png;base64,abc"), F::undecodable},
        {message("data:image/png;base64,ab=c"), F::undecodable},
        {message("data:image/png;base64,a*cd"), F::undecodable},
        {message("data:image/png;base64,"), F::undecodable},
    };
    for (const auto& c : cases) {
        auto refused = PageMessage::parseClipboard(c.body);
        ASSERT_TRUE(std::holds_alternative<PageMessage::ClipboardRefusal>(refused)) << c.body.dump();
        EXPECT_EQ(std::get<PageMessage::ClipboardRefusal>(refused).failure, c.failure) << c.body.dump();
    }
}

TEST(PageMessageTest, Base64DecodingIsStrictAndBounded) {
    // Four characters decode to three bytes; each trailing pad sign drops one byte, so TWE= gives
    // two and TQ== gives one.
    EXPECT_EQ(PageMessage::decodeBase64("TWFu", 10), (std::vector<std::uint8_t>{'M', 'a', 'n'}));
    EXPECT_EQ(PageMessage::decodeBase64("TWE=", 10), (std::vector<std::uint8_t>{'M', 'a'}));
    EXPECT_EQ(PageMessage::decodeBase64("TQ==", 10), (std::vector<std::uint8_t>{'M'}));
    // An empty text decodes to an empty vector here, yet parseClipboard still refuses an empty
    // payload as undecodable.
    EXPECT_EQ(PageMessage::decodeBase64("", 10), std::vector<std::uint8_t>{});
    // Refused: a length that is not a multiple of four, padding inside or before more data, three
    // pad signs, nonzero bits left over before the padding (TR==), any whitespace, and the
    // URL-safe - and _ signs.
    for (const char* bad : {"TWF", "TW=u", "T===", "TQ=A", "TR==", "TWF u", "TWFu\n", "TQ==TWFu", "TW-_"}) {
        EXPECT_FALSE(PageMessage::decodeBase64(bad, 10)) << bad;
    }
    // Bounded before and after decoding.
    EXPECT_FALSE(PageMessage::decodeBase64("TWFuTWFu", 5));
    // Eight characters decode to six bytes, so a limit of 5 refuses them while 6 accepts them.
    EXPECT_TRUE(PageMessage::decodeBase64("TWFuTWFu", 6));
    // 4096 characters would decode to 3072 bytes, three times the limit of 1024.
    EXPECT_FALSE(PageMessage::decodeBase64(std::string(4 * 1024, 'A'), 1024));
}

}  // namespace
}  // namespace tavrin
