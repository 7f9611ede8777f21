#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tavrin {

// What a PDF export needs of a web engine: print one self-contained HTML page to a PDF file
// (A4, backgrounds on). Destroying the renderer abandons a render under way.
class HtmlPdfRenderer {
public:
    // Runs once, on the main thread: no error, or the text of what failed.
    using Done = std::function<void(std::optional<std::string> error)>;

    virtual ~HtmlPdfRenderer() = default;
    virtual void renderToFile(const std::string& html, const std::filesystem::path& file, Done done) = 0;
};

}  // namespace tavrin
