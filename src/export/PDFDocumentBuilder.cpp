/*
 * Builds the single self-contained HTML page that the PDF export prints. Each message becomes a
 * bubble aligned left or right, with its text HTML-escaped and newlines turned into <br>. Each
 * downloaded image is inlined as a base64 data URI read from its local path. The requested style
 * is sanitized against the view model's defaults before its values go into the stylesheet. A
 * Content-Security-Policy meta tag allows only data: images and inline styles, so the page loads
 * nothing from the network.
 */
#include "export/PDFDocumentBuilder.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <glib.h>

#include "core/Logger.hpp"
#include "export/ExportOptionsViewModel.hpp"
#include "export/PDFStyleValidator.hpp"

namespace tavrin {

namespace {

// A function-local static created on first use. It carries the strategy's logger name, so the
// builder's errors appear under that name.
const Logger& log() {
    static const Logger logger("PDFExportStrategy");
    return logger;
}

// GLib allocates the encoded text; it is copied into a std::string and freed.
std::string base64(const std::string& bytes) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text = encoded;
    g_free(encoded);
    return text;
}

}  // namespace

// Escapes the five characters that matter in element text and in single- or double-quoted
// attributes, so message text, sender, title and alt text cannot open tags. Example: a<b becomes
// a&lt;b.
std::string PDFDocumentBuilder::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Example: '/tmp/x/ABC.PNG' gives 'image/png'. A name without a dot, or with an unknown extension,
// is labelled image/jpeg. It covers every extension that fileExtensionForImage can produce.
std::string PDFDocumentBuilder::mimeTypeForPath(std::string_view path) {
    auto slash = path.find_last_of('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return "image/jpeg";
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png") return "image/png";
    if (extension == "gif") return "image/gif";
    if (extension == "webp") return "image/webp";
    if (extension == "svg") return "image/svg+xml";
    if (extension == "bmp") return "image/bmp";
    return "image/jpeg";
}

std::string PDFDocumentBuilder::buildHTML(const std::vector<ConversationMessage>& messages, const std::string& title,
                                          const PDFExportStyle& requested) {
    // The style is sanitized here as well, so a caller passing an unchecked style still gets only
    // colours and sizes in the stylesheet.
    const PDFExportStyle style = PDFStyleValidator::sanitized(requested, ExportOptionsViewModel::defaultStyle());
    std::string blocks;
    for (const auto& message : messages) {
        // Only the exact sender "user" is aligned right; any other sender gets the bot styling.
        const bool isUser = message.user == "user";
        std::string text = escape(message.text);
        std::string content;
        content.reserve(text.size());
        // Newlines become <br> after escaping, so the inserted tags are not escaped themselves.
        for (char c : text) {
            if (c == '\n') {
                content += "<br>";
            } else {
                content += c;
            }
        }
        std::string images;
        if (message.images) {
            for (const auto& image : *message.images) {
                // Images without a local path (not downloaded) are skipped, so the PDF shows only
                // fetched images.
                if (!image.localPath) continue;
                std::ifstream in(*image.localPath, std::ios::binary);
                std::ostringstream bytes;
                if (in) bytes << in.rdbuf();
                // A file that would not open, or a read that failed badly, drops only that image
                // and logs it. The rest of the message still renders.
                if (!in || in.bad()) {
                    log().error("Failed to load image from " + *image.localPath + ": the file cannot be read");
                    continue;
                }
                // The alt text defaults to "Image" and is escaped, because it sits inside a
                // double-quoted attribute.
                images += "<img src=\"data:" + mimeTypeForPath(*image.localPath) + ";base64," + base64(bytes.str()) +
                          "\" alt=\"" + escape(image.alt ? *image.alt : "Image") + "\" class=\"message-image\" />";
            }
        }
        blocks += std::string("    <div class=\"message-row ") + (isUser ? "message-user" : "message-bot") + "\">\n" +
                  "        <div class=\"bubble\">\n" + "            <p class=\"sender\">" + escape(message.user) +
                  "</p>\n" + "            " + images + "<p class=\"content\">" + content + "</p>\n" +
                  "        </div>\n" + "    </div>\n";
    }

    // Style values are placed in the stylesheet unescaped, which is why they are sanitized first;
    // the title is escaped. break-inside: avoid keeps a bubble on one page when it fits.
    std::string html =
        "<!DOCTYPE html>\n"
        "<html>\n"
        "<head>\n"
        "    <meta charset=\"utf-8\">\n"
        "    <meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
        "style-src 'unsafe-inline'\">\n"
        "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
        "    <style>\n"
        "        body { font-family: -apple-system, Helvetica, sans-serif; padding: 40px; max-width: 100%; "
        "box-sizing: border-box; }\n"
        "        .message-row { display: flex; margin-bottom: 16px; width: 100%; }\n"
        "        .message-user { justify-content: flex-end; }\n"
        "        .message-bot { justify-content: flex-start; }\n"
        "        .bubble { padding: 12px 16px; border-radius: 12px; max-width: 80%; line-height: 1.4; "
        "word-wrap: break-word; }\n"
        "        .message-user .bubble { background-color: " +
        style.userBubbleColorHex + "; color: " + style.userBubbleTextColorHex + "; font-size: " + style.userFontSize +
        "; }\n"
        "        .message-bot .bubble { background-color: " +
        style.botBubbleColorHex + "; color: " + style.botBubbleTextColorHex + "; font-size: " + style.botFontSize +
        "; }\n"
        "        .sender { font-size: 0.75em; margin-bottom: 4px; opacity: 0.6; text-transform: uppercase; "
        "letter-spacing: 0.5px; }\n"
        "        .message-image { max-width: 100%; height: auto; border-radius: 8px; margin-bottom: 8px; "
        "display: block; }\n"
        "        h1 { margin-bottom: 30px; font-size: 24px; }\n"
        "        .message-row { break-inside: avoid; }\n"
        "    </style>\n"
        "</head>\n"
        "<body>\n"
        "    <h1>" +
        escape(title) + "</h1>\n" + blocks + "</body>\n</html>";
    return html;
}

}  // namespace tavrin
