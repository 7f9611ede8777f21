#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/ConversationMessage.hpp"

namespace tavrin {

// A file writer of one export format (JSON or PDF), made anew for each export.
class ExportStrategy {
public:
    // Runs once, on the main thread: no error, or the text of what failed.
    using Done = std::function<void(std::optional<std::string> error)>;

    virtual ~ExportStrategy() = default;

    // The extension of the written file, without a dot.
    virtual std::string fileExtension() const = 0;
    // The MIME type the save dialog offers.
    virtual std::string contentType() const = 0;
    // Writes `messages` to `destination`. A file already there is replaced only once the new
    // one is complete; a failed write leaves it as it was.
    virtual void exportMessages(const std::vector<ConversationMessage>& messages, const std::string& title,
                                const std::filesystem::path& destination, Done done) = 0;
};

}  // namespace tavrin
