/*
 * Makes each view's token, writes it into the message channel script, and checks and strips it
 * from incoming message bodies.
 */
#include "bridge/PageMessageToken.hpp"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "bridge/PageScripts.hpp"

namespace tavrin {

namespace {
constexpr std::string_view placeholder = "__TAVRIN_MESSAGE_TOKEN__";
}

std::string PageMessageToken::make() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked, so it is called until all 16 are filled; any
    // negative return throws instead of leaving a partly filled token.
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) throw std::runtime_error("no random bytes for the page message token");
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    // Each byte becomes two lowercase hex digits, high nibble first, giving the 32 digits
    // channelScript accepts.
    for (auto byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 0x0f];
    }
    return token;
}

std::string PageMessageToken::channelScript(const std::string& token) {
    // Only our own hexadecimal token ever goes into the text.
    if (token.size() != 32 || token.find_first_not_of("0123456789abcdef") != std::string::npos) {
        throw std::invalid_argument("malformed page message token");
    }
    std::string script(PageScripts::messageChannelScript);
    // Only the first placeholder is replaced; a script without one throws logic_error.
    const auto at = script.find(placeholder);
    if (at == std::string::npos) throw std::logic_error("the channel script lacks its token placeholder");
    script.replace(at, placeholder.size(), token);
    return script;
}

bool PageMessageToken::takeFrom(nlohmann::json& body, const std::string& token) {
    if (!body.is_object()) return false;
    auto found = body.find("token");
    if (found == body.end() || !found->is_string()) return false;
    const auto& given = found->get_ref<const std::string&>();
    // Compared in full whatever the first difference, so timing tells nothing.
    bool same = given.size() == token.size();
    unsigned char difference = 0;
    for (std::size_t i = 0; same && i < token.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    }
    if (!same || difference != 0) return false;
    body.erase(found);
    return true;
}

}  // namespace tavrin
