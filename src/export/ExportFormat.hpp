#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The format of an exported conversation.
enum class ExportFormat {
    json,
    pdf,
};

// "json" or "pdf".
std::string_view rawValue(ExportFormat format);
// A format from exactly "json" or "pdf"; none for any other text.
std::optional<ExportFormat> exportFormatFromRawValue(std::string_view raw);

}  // namespace tavrin
