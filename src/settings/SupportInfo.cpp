/*
 * Produces the Support pane's texts from a version, a build and a system name. The system name is
 * read from an os-release file. Display, copy and mail texts all join the same three values. The
 * mail link percent-encodes the subject and body so that they stay inside their query fields.
 */
#include "settings/SupportInfo.hpp"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <string_view>

#include "core/BuildConfig.hpp"

namespace tavrin {

namespace {

std::string orUnknown(const std::optional<std::string>& value) {
    // Absent and empty both read "Unknown".
    return value && !value->empty() ? *value : std::string("Unknown");
}

// A value of os-release: unquoted, or in single or double quotes with backslash escapes.
std::string unquote(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        std::string out;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            // A backslash is dropped and the next character kept as is, so a quoted a\"b gives
            // a"b. A backslash just before the closing quote is kept.
            if (value[i] == '\\' && i + 2 < value.size()) ++i;
            out += value[i];
        }
        return out;
    }
    return value;
}

std::string lowercased(std::string text) {
    // Byte by byte through std::tolower, so only single-byte letters change.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

SupportInfo::SupportInfo(std::optional<std::string> version, std::optional<std::string> build, std::string systemName)
    : version_(orUnknown(version)), build_(orUnknown(build)), systemName_(std::move(systemName)) {}

SupportInfo SupportInfo::current(const std::filesystem::path& osRelease) {
    return SupportInfo(std::string(build::version), std::string(build::buildNumber),
                       systemNameFromOsRelease(osRelease));
}

std::string SupportInfo::systemNameFromOsRelease(const std::filesystem::path& osRelease) {
    // An unreadable or missing file yields no lines and so ends at "Linux".
    std::ifstream in(osRelease);
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string::npos) continue;
        // Keys and values are not trimmed. A key given twice keeps its last value.
        values[line.substr(0, equals)] = unquote(line.substr(equals + 1));
    }
    if (auto it = values.find("PRETTY_NAME"); it != values.end() && !it->second.empty()) return it->second;
    if (auto name = values.find("NAME"); name != values.end() && !name->second.empty()) {
        auto versionId = values.find("VERSION_ID");
        // For example NAME="Fedora Linux" and VERSION_ID=40 give "Fedora Linux 40"; without
        // VERSION_ID, just the name.
        return versionId != values.end() && !versionId->second.empty() ? name->second + " " + versionId->second
                                                                       : name->second;
    }
    return "Linux";
}

std::string SupportInfo::displayedText() const {
    // U+00B7 is the middle dot between the build and the system.
    return "Tavrin v" + version_ + " (" + build_ + ") \u00B7 " + systemName_;
}

std::string SupportInfo::copiedText() const { return "Tavrin v" + version_ + " (" + build_ + ")\n" + systemName_; }

std::string SupportInfo::mailSubject(const std::string& subjectWord) const {
    return subjectWord + " - Tavrin v" + version_;
}

std::string SupportInfo::mailBody(const std::string& subjectWord) const {
    // The subject word is lowered for the sentence: "Bug Report" reads "describe your bug report".
    return "--- Please describe your " + lowercased(subjectWord) + " below ---\n\n\n\n--- System Info ---\nTavrin v" +
           version_ + " (" + build_ + ")\n" + systemName_;
}

std::string SupportInfo::mailLink(const std::string& subjectWord, const std::string& address) const {
    // The address goes in as given; only the subject and body are encoded.
    return "mailto:" + address + "?subject=" + encodeQueryValue(mailSubject(subjectWord)) +
           "&body=" + encodeQueryValue(mailBody(subjectWord));
}

std::string SupportInfo::encodeQueryValue(const std::string& text) {
    static constexpr std::string_view kept = "-._~!$'()*,/:;?@";
    std::string out;
    // Works on bytes, so a multibyte character is encoded byte by byte: the middle dot becomes
    // "%C2%B7", a space "%20" and a newline "%0A".
    for (unsigned char c : text) {
        const bool asciiAlnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (asciiAlnum || kept.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            // Room for "%", two hex digits and the terminator.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

}  // namespace tavrin
