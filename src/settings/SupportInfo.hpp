#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {

// The texts of the Support pane: the system information line, the copy of it, and the support
// mail link with its subject and body filled in. A missing version or build reads "Unknown".
class SupportInfo {
public:
    static constexpr const char* supportEmail = "support@tavrin.org";

    SupportInfo(std::optional<std::string> version, std::optional<std::string> build, std::string systemName);

    // This build on this system: the distribution's PRETTY_NAME from os-release, else its NAME
    // and VERSION_ID, else "Linux".
    static SupportInfo current(const std::filesystem::path& osRelease = "/etc/os-release");
    static std::string systemNameFromOsRelease(const std::filesystem::path& osRelease);

    const std::string& version() const { return version_; }
    const std::string& build() const { return build_; }
    const std::string& systemName() const { return systemName_; }

    // "Tavrin v1.2 (45) · Debian GNU/Linux 12 (bookworm)"
    std::string displayedText() const;
    // The same on two lines.
    std::string copiedText() const;

    // `subjectWord` is "Bug Report" or "Feature Request".
    std::string mailSubject(const std::string& subjectWord) const;
    std::string mailBody(const std::string& subjectWord) const;
    // "mailto:" with the address, the subject and the body, percent-encoded.
    std::string mailLink(const std::string& subjectWord, const std::string& address = supportEmail) const;

    // Percent-encodes everything but letters, digits and "-._~!$'()*,/:;?@"; "&", "=", "+" and
    // "#" are encoded too, so a text can't end the query field it is in.
    static std::string encodeQueryValue(const std::string& text);

private:
    std::string version_;
    std::string build_;
    std::string systemName_;
};

}  // namespace tavrin
