// The conversation list that the page's sidebar scraper answers with.
#include <nlohmann/json.hpp>

#include "FuzzSupport.hpp"
#include "bridge/ChatConversationScraper.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    const auto input = fuzz::text(data, size);
    auto answer = nlohmann::json::parse(input.begin(), input.end(), nullptr, false);
    if (answer.is_discarded()) return 0;
    ChatConversationScraper::parse(answer);
    return 0;
}
