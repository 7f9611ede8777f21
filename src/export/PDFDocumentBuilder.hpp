#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/ConversationMessage.hpp"
#include "export/PDFExportStyle.hpp"

namespace tavrin {

// Builds the HTML page of chat bubbles that a PDF export renders: the title as a heading, one
// bubble per message (the user's on the right, the model's on the left) with its images
// inlined as data addresses. Every text is escaped, style values that are not plain colours or
// sizes are replaced by the defaults, and the page forbids scripts and every load but data:.
class PDFDocumentBuilder {
public:
    static std::string buildHTML(const std::vector<ConversationMessage>& messages, const std::string& title,
                                 const PDFExportStyle& style);

    // Text for HTML content and attribute values: & < > " ' escaped.
    static std::string escape(std::string_view text);
    // The MIME type for an image file by its extension; "image/jpeg" when unknown.
    static std::string mimeTypeForPath(std::string_view path);
};

}  // namespace tavrin
