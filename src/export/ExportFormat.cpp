/*
 * Converts export formats to and from their lowercase text names. Parsing is case-sensitive and
 * rejects any other text.
 */
#include "export/ExportFormat.hpp"

namespace tavrin {

std::string_view rawValue(ExportFormat format) { return format == ExportFormat::json ? "json" : "pdf"; }

std::optional<ExportFormat> exportFormatFromRawValue(std::string_view raw) {
    if (raw == "json") return ExportFormat::json;
    if (raw == "pdf") return ExportFormat::pdf;
    return std::nullopt;
}

}  // namespace tavrin
