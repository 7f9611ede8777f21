#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavrin {

// The messages the page posts ("inputLogger", "tavrinAction", "clipboardWrite"), checked
// field by field. A message whose fields do not have the stated types is refused with a
// reason; reasons never quote the message's content. Pure logic, no WebKit.
class PageMessage {
public:
    // Largest image accepted from the page, decoded.
    static constexpr std::size_t maxClipboardImageBytes = 32u * 1024u * 1024u;

    struct Refusal {
        std::string reason;
    };

    // "inputLogger": typing in the prompt field.
    struct InputEvent {
        bool isKeydown = false;  // "keydown", else "input" (also when "type" is absent)
        std::string key;         // keydown: one of ArrowUp, ArrowDown, Enter, Escape, Backspace
        std::string character;   // input: the inserted text ("char")
        std::string fullText;
        int cursorPosition = 0;      // UTF-16 code units
        bool isAtLineStart = false;  // input only
    };

    // "clipboardWrite": one image for the desktop clipboard.
    struct ClipboardImage {
        std::string mimeType;  // the data URL's media type, "image/..."
        std::vector<std::uint8_t> bytes;
    };
    enum class ClipboardFailure { invalidMessage, invalidDataURL, undecodable };
    struct ClipboardRefusal {
        ClipboardFailure failure;
        std::string reason;
    };

    static std::variant<InputEvent, Refusal> parseInput(const nlohmann::json& body);
    // The action name of a "tavrinAction" message.
    static std::variant<std::string, Refusal> parseAction(const nlohmann::json& body);
    static std::variant<ClipboardImage, ClipboardRefusal> parseClipboard(const nlohmann::json& body);

    // Strict standard Base64: only the alphabet, "=" padding at the end only, no white space,
    // length a multiple of four. None when the text is not such Base64 or decodes to more
    // than `maxBytes`.
    static std::optional<std::vector<std::uint8_t>> decodeBase64(const std::string& text, std::size_t maxBytes);
};

}  // namespace tavrin
