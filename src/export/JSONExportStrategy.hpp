#pragma once

#include <string>
#include <vector>

#include "export/ExportStrategy.hpp"

namespace tavrin {

// Writes a conversation as a pretty-printed JSON array of messages with sorted one-letter
// keys ("i", "t", "u"; images "a", "l", "u"), `"key" : value` members, two-space indents,
// every "/" escaped and other characters as UTF-8. The title is not written.
class JSONExportStrategy : public ExportStrategy {
public:
    std::string fileExtension() const override { return "json"; }
    std::string contentType() const override { return "application/json"; }
    void exportMessages(const std::vector<ConversationMessage>& messages, const std::string& title,
                        const std::filesystem::path& destination, Done done) override;

    // The file's bytes for `messages`.
    static std::string encode(const std::vector<ConversationMessage>& messages);
};

}  // namespace tavrin
