/*
 * Serializes messages into the strategy's fixed JSON layout by hand, building one string through
 * nested append helpers. The string is then handed to ExportFileWriter::replace. Keys are written
 * in sorted order, and absent optional fields are left out rather than written as null. Any
 * exception from the write becomes the error text passed to `done`, which runs before
 * exportMessages returns.
 */
#include "export/JSONExportStrategy.hpp"

#include "core/ErrorDescription.hpp"
#include "export/ExportFileWriter.hpp"

namespace tavrin {

namespace {

void appendString(std::string& out, const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xf];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

// Writes one key/value line. `last` leaves off the trailing comma, so the caller must know which
// member closes the object.
void appendMember(std::string& out, int level, const char* key, const std::string& value, bool last) {
    indent(out, level);
    out += '"';
    out += key;
    out += "\" : ";
    appendString(out, value);
    out += last ? "\n" : ",\n";
}

void appendImage(std::string& out, int level, const MessageImage& image) {
    indent(out, level);
    out += "{\n";
    // An absent alt or local path is left out. "u" is always present and always last, so it never
    // takes a comma.
    if (image.alt) appendMember(out, level + 1, "a", *image.alt, false);
    if (image.localPath) appendMember(out, level + 1, "l", *image.localPath, false);
    appendMember(out, level + 1, "u", image.url, true);
    indent(out, level);
    out += '}';
}

void appendMessage(std::string& out, int level, const ConversationMessage& message) {
    indent(out, level);
    out += "{\n";
    // A list that is present but empty still writes an empty "i" array, while an absent list
    // writes no "i" key.
    if (message.images) {
        indent(out, level + 1);
        out += "\"i\" : [\n";
        for (std::size_t i = 0; i < message.images->size(); ++i) {
            appendImage(out, level + 2, (*message.images)[i]);
            out += i + 1 < message.images->size() ? ",\n" : "\n";
        }
        indent(out, level + 1);
        out += "],\n";
    }
    appendMember(out, level + 1, "t", message.text, false);
    appendMember(out, level + 1, "u", message.user, true);
    indent(out, level);
    out += '}';
}

}  // namespace

std::string JSONExportStrategy::encode(const std::vector<ConversationMessage>& messages) {
    std::string out = "[\n";
    // An empty conversation encodes as "[", a newline and "]".
    for (std::size_t i = 0; i < messages.size(); ++i) {
        appendMessage(out, 1, messages[i]);
        out += i + 1 < messages.size() ? ",\n" : "\n";
    }
    out += ']';
    return out;
}

void JSONExportStrategy::exportMessages(const std::vector<ConversationMessage>& messages, const std::string&,
                                        const std::filesystem::path& destination, Done done) {
    std::optional<std::string> error;
    try {
        ExportFileWriter::replace(destination, encode(messages));
    } catch (...) {
        error = describeError(std::current_exception());
    }
    done(std::move(error));
}

}  // namespace tavrin
