/*
 * Turns the extraction script's JSON answer into ConversationMessage values, throwing ExportError
 * with a reason shown to the user at the first malformed entry. decodeConversationMessages parses
 * the text and hands the array to decodeConversationMessageList, which checks each object and
 * reads its keys through the two helpers below.
 */
#include "export/ConversationMessage.hpp"

#include <nlohmann/json.hpp>

#include "export/ExportError.hpp"

namespace tavrin {

namespace {

// Returns a reference into `object`, valid only while that JSON lives. A missing key and a
// non-string value get different messages.
const std::string& requiredString(const nlohmann::json& object, const char* key, const char* what) {
    auto it = object.find(key);
    if (it == object.end()) throw ExportError(std::string("The page's ") + what + " has no \"" + key + "\" value.");
    if (!it->is_string()) throw ExportError(std::string("The page's ") + what + " has a wrong \"" + key + "\" value.");
    return it->get_ref<const std::string&>();
}

// A missing key and an explicit null both count as absent; any other non-string value throws.
std::optional<std::string> optionalString(const nlohmann::json& object, const char* key, const char* what) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw ExportError(std::string("The page's ") + what + " has a wrong \"" + key + "\" value.");
    return it->get<std::string>();
}

}  // namespace

std::vector<ConversationMessage> decodeConversationMessageList(const nlohmann::json& array) {
    if (!array.is_array()) throw ExportError("The page's message list is not a list.");
    std::vector<ConversationMessage> messages;
    messages.reserve(array.size());
    for (const auto& object : array) {
        if (!object.is_object()) throw ExportError("The page's message list holds something that is not a message.");
        ConversationMessage message;
        message.text = requiredString(object, "t", "message");
        message.user = requiredString(object, "u", "message");
        // The identity may be a string or an integer, so 42 becomes "42". Any other type, or no
        // key, leaves it empty.
        if (auto identity = object.find("id"); identity != object.end()) {
            if (identity->is_string()) {
                message.pageIdentity = identity->get<std::string>();
            } else if (identity->is_number_integer()) {
                message.pageIdentity = std::to_string(identity->get<long long>());
            }
        }
        // A null "i" counts as missing and leaves `images` unset, while an empty array gives an
        // empty list.
        if (auto images = object.find("i"); images != object.end() && !images->is_null()) {
            if (!images->is_array()) throw ExportError("The page's message has a wrong \"i\" value.");
            std::vector<MessageImage> list;
            for (const auto& image : *images) {
                if (!image.is_object())
                    throw ExportError("The page's image list holds something that is not an image.");
                list.push_back({requiredString(image, "u", "image"), optionalString(image, "a", "image"),
                                optionalString(image, "l", "image")});
            }
            message.images = std::move(list);
        }
        messages.push_back(std::move(message));
    }
    return messages;
}

std::vector<ConversationMessage> decodeConversationMessages(std::string_view jsonText) {
    // With exceptions turned off, bad JSON yields a discarded value, which becomes an ExportError
    // here instead of the library's parse error.
    nlohmann::json array = nlohmann::json::parse(jsonText, nullptr, false);
    if (array.is_discarded()) throw ExportError("The page's message list is not valid JSON.");
    return decodeConversationMessageList(array);
}

}  // namespace tavrin
