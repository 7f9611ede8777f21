/*
 * Checks how a version, build number and system name become the one-line shown text and the
 * two-line copied text. A missing version or build prints as "Unknown". It also checks the mailto
 * link with its percent-encoded subject and body, and how a system name is read from an os-release
 * file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <glib.h>

#include "settings/SupportInfo.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

std::string unescape(const std::string& text) {
    // GLib returns a newly allocated string, or null when the text can't be decoded. Null becomes
    // an empty string before the buffer is freed.
    gchar* plain = g_uri_unescape_string(text.c_str(), nullptr);
    std::string result = plain ? plain : "";
    g_free(plain);
    return result;
}

TEST(SupportInfoTest, ShownAndCopiedSystemInformation) {
    SupportInfo info("1.2", "45", "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(info.displayedText(), "Tavrin v1.2 (45) \u00B7 Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(info.copiedText(), "Tavrin v1.2 (45)\nDebian GNU/Linux 12 (bookworm)");
    SupportInfo unknown(std::nullopt, std::nullopt, "Linux");
    EXPECT_EQ(unknown.displayedText(), "Tavrin vUnknown (Unknown) \u00B7 Linux");
}

TEST(SupportInfoTest, MailLinksCarryTheSubjectAndBodyEncoded) {
    SupportInfo info("1.2", "45", "Fedora Linux 40 & friends");
    const std::string link = info.mailLink("Bug Report");
    const std::string prefix = std::string("mailto:") + SupportInfo::supportEmail + "?subject=";
    // rfind starting at position 0 can only match at the very start, so this checks that the link
    // begins with the prefix.
    ASSERT_EQ(link.rfind(prefix, 0), 0u);
    const auto body = link.find("&body=");
    ASSERT_NE(body, std::string::npos);
    // Nothing in the texts ends the query early: no raw space, line feed, "&" or "#".
    const std::string subject = link.substr(prefix.size(), body - prefix.size());
    // 6 is the length of "&body=".
    const std::string bodyText = link.substr(body + 6);
    // "+" is refused as well, since form-style decoders read it as a space.
    for (const auto& part : {subject, bodyText}) EXPECT_EQ(part.find_first_of(" \n&#=+"), std::string::npos) << part;
    EXPECT_EQ(unescape(subject), "Bug Report - Tavrin v1.2");
    EXPECT_EQ(unescape(bodyText),
              "--- Please describe your bug report below ---\n\n\n\n--- System Info ---\nTavrin v1.2 (45)\n"
              "Fedora Linux 40 & friends");
    EXPECT_EQ(info.mailSubject("Feature Request"), "Feature Request - Tavrin v1.2");
    // The kind keeps its case in the subject but is lowercased in the body. 52 characters cover
    // the first body line and the two line feeds after it.
    EXPECT_EQ(info.mailBody("Feature Request").substr(0, 52), "--- Please describe your feature request below ---\n\n");
}

TEST(SupportInfoTest, TheSystemNameComesFromOsRelease) {
    testing::TempXdg home;
    const auto file = home.root() / "os-release";
    // PRETTY_NAME wins. Without it, NAME and VERSION_ID are joined with a space. Comment lines are
    // skipped and quotes are stripped. An empty file gives "Linux".
    const std::pair<const char*, const char*> table[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"# comment\nNAME=Arch\nVERSION_ID=rolling\n", "Arch rolling"},
        {"NAME='Void'\n", "Void"},
        {"", "Linux"},
    };
    for (const auto& [text, expected] : table) {
        // The temporary stream truncates the file and closes at the end of the statement, so each
        // case is on disk alone before it is read.
        std::ofstream(file) << text;
        EXPECT_EQ(SupportInfo::systemNameFromOsRelease(file), expected);
    }
    EXPECT_EQ(SupportInfo::systemNameFromOsRelease(home.root() / "missing"), "Linux");
}

}  // namespace
}  // namespace tavrin
