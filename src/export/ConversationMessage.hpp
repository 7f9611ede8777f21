#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tavrin {

// One image of an exported message: its address, alternative text and, once downloaded, the
// path of the local copy.
struct MessageImage {
    std::string url;
    std::optional<std::string> alt;
    std::optional<std::string> localPath;
};

// One message read from the conversation page. `pageIdentity` tells apart messages that look
// alike: the exchange the page rendered it in and the sender; it is never written to a file.
struct ConversationMessage {
    std::string text;
    std::string user;
    std::optional<std::vector<MessageImage>> images;
    std::string pageIdentity;
};

// The messages of the page's extraction answer: a JSON array of {"t", "u", "i"} objects with
// {"u", "a", "l"} images ("id" carries the page identity). Throws ExportError on a missing or
// mistyped required key; other keys are ignored.
std::vector<ConversationMessage> decodeConversationMessages(std::string_view jsonText);
std::vector<ConversationMessage> decodeConversationMessageList(const nlohmann::json& array);

}  // namespace tavrin
