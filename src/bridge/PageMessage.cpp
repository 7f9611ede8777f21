/*
 * Checks the page's three message kinds against the field types each must have, and turns each
 * into a typed value or a refusal with a fixed reason. parseInput and parseAction read JSON fields
 * directly. parseClipboard also takes apart a Base64 data URL and hands its payload to
 * decodeBase64, which is strict and bounded by maxClipboardImageBytes. The helpers check integer
 * ranges, Base64 digits and media-type tokens.
 */
#include "bridge/PageMessage.hpp"

#include <array>
#include <limits>
#include <string_view>

namespace tavrin {

namespace {

using json = nlohmann::json;

bool isInteger(const json& value) { return value.is_number_integer(); }

// Accepts only integers from 0 to INT_MAX; nlohmann keeps large positive numbers as unsigned,
// hence two branches. 3000000000 and -1 give none, and so does 2.0, which is not an integer.
std::optional<int> asOffset(const json& value) {
    if (!isInteger(value)) return std::nullopt;
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(number);
    }
    auto number = value.get<std::int64_t>();
    if (number < 0 || number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(number);
}

// The value of a digit of the standard Base64 alphabet, or -1 for anything else, '=' included,
// which decodeBase64 handles itself.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// A subtype passes only when it is non-empty and made of letters, digits and . + - _, so nothing
// else reaches the returned MIME type.
bool isToken(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '+' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::variant<PageMessage::InputEvent, PageMessage::Refusal> PageMessage::parseInput(const json& body) {
    if (!body.is_object()) return Refusal{"body is not an object"};
    InputEvent event;
    // An absent type leaves the event an input event; any type other than keydown or input is
    // refused.
    if (auto it = body.find("type"); it != body.end()) {
        if (!it->is_string()) return Refusal{"type is not a string"};
        const auto& type = it->get_ref<const std::string&>();
        if (type == "keydown") {
            event.isKeydown = true;
        } else if (type != "input") {
            return Refusal{"unknown type"};
        }
    }
    if (auto it = body.find("fullText"); it != body.end()) {
        if (!it->is_string()) return Refusal{"fullText is not a string"};
        event.fullText = it->get<std::string>();
    }
    if (auto it = body.find("cursorPosition"); it != body.end()) {
        auto offset = asOffset(*it);
        if (!offset) return Refusal{"cursorPosition is not a non-negative integer"};
        event.cursorPosition = *offset;
    }
    // A keydown needs one of the five keys the handler knows, and char and isAtLineStart are then
    // ignored; for input events key stays empty.
    if (event.isKeydown) {
        static constexpr std::array<std::string_view, 5> keys = {"ArrowUp", "ArrowDown", "Enter", "Escape",
                                                                 "Backspace"};
        auto it = body.find("key");
        if (it == body.end() || !it->is_string()) return Refusal{"key is not a string"};
        event.key = it->get<std::string>();
        bool known = false;
        for (auto key : keys) known = known || event.key == key;
        if (!known) return Refusal{"unknown key"};
    } else {
        if (auto it = body.find("char"); it != body.end()) {
            if (!it->is_string()) return Refusal{"char is not a string"};
            event.character = it->get<std::string>();
        }
        if (auto it = body.find("isAtLineStart"); it != body.end()) {
            if (!it->is_boolean()) return Refusal{"isAtLineStart is not a boolean"};
            event.isAtLineStart = it->get<bool>();
        }
    }
    return event;
}

std::variant<std::string, PageMessage::Refusal> PageMessage::parseAction(const json& body) {
    if (!body.is_object()) return Refusal{"body is not an object"};
    auto it = body.find("action");
    // Any string passes, the empty one included; which actions exist is left to the caller.
    if (it == body.end() || !it->is_string()) return Refusal{"action is not a string"};
    return it->get<std::string>();
}

std::variant<PageMessage::ClipboardImage, PageMessage::ClipboardRefusal> PageMessage::parseClipboard(const json& body) {
    using F = ClipboardFailure;
    // Shape errors are invalidMessage, header errors invalidDataURL and payload errors
    // undecodable. A present mimeType must be a string, but the returned type comes from the data
    // URL.
    if (!body.is_object()) return ClipboardRefusal{F::invalidMessage, "body is not an object"};
    auto type = body.find("type");
    if (type == body.end() || !type->is_string() || type->get_ref<const std::string&>() != "image") {
        return ClipboardRefusal{F::invalidMessage, "type is not \"image\""};
    }
    auto data = body.find("data");
    if (data == body.end() || !data->is_string()) return ClipboardRefusal{F::invalidMessage, "data is not a string"};
    if (auto mime = body.find("mimeType"); mime != body.end() && !mime->is_string()) {
        return ClipboardRefusal{F::invalidMessage, "mimeType is not a string"};
    }

    // data:image/<subtype>[;parameters];base64,<payload>
    const auto& url = data->get_ref<const std::string&>();
    const auto comma = url.find(',');
    if (comma == std::string::npos) return ClipboardRefusal{F::invalidDataURL, "no comma"};
    std::string_view header(url.data(), comma);
    constexpr std::string_view prefix = "data:image/";
    constexpr std::string_view base64Suffix = ";base64";
    if (header.substr(0, prefix.size()) != prefix) {
        return ClipboardRefusal{F::invalidDataURL, "media type is not an image type"};
    }
    if (header.size() < prefix.size() + base64Suffix.size() ||
        header.substr(header.size() - base64Suffix.size()) != base64Suffix) {
        return ClipboardRefusal{F::invalidDataURL, "not Base64 encoded"};
    }
    // For data:image/png;charset=x;base64, the media type between "data:" and ";base64" is
    // image/png;charset=x; dropping "image/" and everything from the first ';' leaves png,
    // returned as image/png.
    std::string_view mediaType = header.substr(5, header.size() - 5 - base64Suffix.size());
    std::string_view subtype = mediaType.substr(6);
    if (auto semicolon = subtype.find(';'); semicolon != std::string_view::npos) subtype = subtype.substr(0, semicolon);
    if (!isToken(subtype)) return ClipboardRefusal{F::invalidDataURL, "malformed media type"};

    const std::string payload = url.substr(comma + 1);
    // Refused here because decodeBase64 would turn an empty text into zero bytes.
    if (payload.empty()) return ClipboardRefusal{F::undecodable, "empty image data"};
    auto bytes = decodeBase64(payload, maxClipboardImageBytes);
    if (!bytes) return ClipboardRefusal{F::undecodable, "invalid or oversized Base64"};
    return ClipboardImage{"image/" + std::string(subtype), std::move(*bytes)};
}

std::optional<std::vector<std::uint8_t>> PageMessage::decodeBase64(const std::string& text, std::size_t maxBytes) {
    // Padding drops at most two bytes from size/4*3, hence the slack of 2 in the early size test
    // and the exact test after decoding. With maxBytes 4, eight digits ending in == pass (6 is not
    // above 6) and decode to 4 bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    // Checked before decoding so an oversized text costs nothing.
    if (text.size() / 4 * 3 > maxBytes + 2) return std::nullopt;
    std::size_t padding = 0;
    // Only the last two characters are looked at: "A===" gets 2, so its second '=' is refused in
    // the loop.
    if (!text.empty() && text.back() == '=') padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // '=' counts as zero only in the padding places of the last group; anywhere else
            // base64Value refuses it, so "AB=C" fails.
            if (c == '=' && last && j >= 4 - padding) {
                values[j] = 0;
                continue;
            }
            values[j] = base64Value(c);
            if (values[j] < 0) return std::nullopt;
        }
        const std::uint32_t group =
            (static_cast<std::uint32_t>(values[0]) << 18) | (static_cast<std::uint32_t>(values[1]) << 12) |
            (static_cast<std::uint32_t>(values[2]) << 6) | static_cast<std::uint32_t>(values[3]);
        // Each group of four digits carries 24 bits: three bytes, two with one '=', one with two.
        // "QQ==" gives 0x410000 and so the single byte 0x41, while "QR==" leaves bits in values[1]
        // and is refused.
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (!last || padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (!last || padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
        // Non-canonical padding bits mean the text was not produced by an encoder.
        if (last && padding == 2 && (values[1] & 0x0f) != 0) return std::nullopt;
        if (last && padding == 1 && (values[2] & 0x03) != 0) return std::nullopt;
    }
    // Eight unpadded digits pass the early test for maxBytes 4 but decode to 6 bytes, and are
    // refused here.
    if (bytes.size() > maxBytes) return std::nullopt;
    return bytes;
}

}  // namespace tavrin
