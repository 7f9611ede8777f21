#include "core/LogText.hpp"

namespace tavrin {

std::string LogText::address(std::string_view uri) {
    const auto cut = uri.find_first_of("?#");
    std::string_view kept = uri.substr(0, cut);
    // "scheme://user:password@host/..." keeps "scheme://host/...".
    if (const auto scheme = kept.find("://"); scheme != std::string_view::npos) {
        const auto authorityStart = scheme + 3;
        const auto authorityEnd = kept.find('/', authorityStart);
        const auto authority = kept.substr(authorityStart, authorityEnd - authorityStart);
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            return std::string(kept.substr(0, authorityStart)) + std::string(kept.substr(authorityStart + at + 1));
        }
    }
    return std::string(kept);
}

std::string LogText::savedFile(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    return (extension.empty() ? std::string("a file without extension") : extension) + " in " +
           file.parent_path().string();
}

}  // namespace tavrin
