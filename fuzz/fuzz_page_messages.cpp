// Page messages as the page could post them, the strict Base64 of clipboard images and the
// check of the page message token.
#include <nlohmann/json.hpp>

#include "FuzzSupport.hpp"
#include "bridge/PageMessage.hpp"
#include "bridge/PageMessageToken.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    const auto input = fuzz::text(data, size);
    const std::string asText(input);
    if (auto decoded = PageMessage::decodeBase64(asText, 4096)) fuzz::require(decoded->size() <= 4096);

    auto body = nlohmann::json::parse(input.begin(), input.end(), nullptr, false);
    if (body.is_discarded()) return 0;
    PageMessage::parseInput(body);
    PageMessage::parseAction(body);
    if (auto image = PageMessage::parseClipboard(body);
        auto* decoded = std::get_if<PageMessage::ClipboardImage>(&image)) {
        fuzz::require(decoded->bytes.size() <= PageMessage::maxClipboardImageBytes);
    }
    const std::string token = "0123456789abcdef0123456789abcdef";
    auto copy = body;
    if (PageMessageToken::takeFrom(copy, token)) fuzz::require(!copy.contains("token"));
    return 0;
}
