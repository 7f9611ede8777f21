/*
 * Tests LaunchAtLoginManager, which writes and removes a desktop entry in an autostart folder and
 * reports through isEnabled whether that file enables the program. Each test runs in a TempXdg
 * home and passes either nullopt, so the manager picks its own entry path, or an explicit path.
 * The written file is read back with GLib's key-file parser. toggle changes the file at once, but
 * isEnabled only follows once the main loop has run, so the tests spin it. Failures are reported
 * as text through signalFailed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <glib.h>
#include <unistd.h>

#include "platform/autostart/LaunchAtLoginManager.hpp"
#include "support/MainLoop.hpp"
#include "support/ReadOnlyFolder.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

// Reads one key from the [Desktop Entry] group. A missing file, an unparsable file and a missing
// key all give an empty string, so a caller can't tell them apart from an empty value.
std::string keyOf(const std::filesystem::path& file, const char* key) {
    GKeyFile* keys = g_key_file_new();
    std::string value;
    if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar* text = g_key_file_get_string(keys, "Desktop Entry", key, nullptr);
        if (text) value = text;
        // g_free accepts null, so this runs whether or not the key was found.
        g_free(text);
    }
    g_key_file_free(keys);
    return value;
}

TEST(LaunchAtLoginManagerTest, TogglingWritesAndRemovesTheAutostartEntry) {
    testing::TempXdg home;
    // With nullopt the manager chooses the entry path under the XDG config home, which entryFile
    // is checked against below.
    LaunchAtLoginManager manager(std::nullopt, "/opt/tavrin/bin/tavrin");
    auto entry = home.configHome() / "autostart" / "org.tavrin.Tavrin.desktop";
    EXPECT_EQ(manager.entryFile(), entry);
    EXPECT_FALSE(manager.isEnabled());

    manager.toggle();
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_EQ(keyOf(entry, "Exec"), "/opt/tavrin/bin/tavrin");
    EXPECT_EQ(keyOf(entry, "Type"), "Application");
    // Published from the main loop, from what the file says.
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return manager.isEnabled(); }));

    manager.toggle();
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !manager.isEnabled(); }));
}

// An autostart folder that cannot be written, or cannot be made because the settings folder
// above it is read-only: the switch stays off, and the real reason, naming the entry (no
// temporary file), goes to whoever tells the user.
TEST(LaunchAtLoginManagerTest, AnEntryThatCannotBeWrittenSaysWhy) {
    // Permissions stop a user; root is stopped by the folder's immutable attribute.
    const std::string denied = std::strerror(::geteuid() == 0 ? EPERM : EACCES);
    // Each case says whether the settings folder itself is made read-only, so that autostart can't
    // even be created, and gives the one message expected for it.
    const std::pair<bool, std::string> cases[] = {
        {false, "org.tavrin.Tavrin.desktop: " + denied},
        {true, "org.tavrin.Tavrin.desktop: cannot create the folder autostart: " + denied},
    };
    for (const auto& [settingsFolderReadOnly, reason] : cases) {
        testing::TempXdg home;
        LaunchAtLoginManager manager(std::nullopt, "/usr/bin/tavrin");
        // Locks either configHome or the autostart folder. The checks below only mean something if
        // held() reports that the lock took effect.
        testing::ReadOnlyFolder folder(settingsFolderReadOnly ? home.configHome() : manager.entryFile().parent_path());
        ASSERT_TRUE(folder.held());
        std::vector<std::string> reasons;
        manager.signalFailed().connect([&](const std::string& said) { reasons.push_back(said); });

        manager.toggle();
        ASSERT_EQ(reasons.size(), 1u) << reason;
        EXPECT_EQ(reasons[0], reason);
        // The wait lets any queued status update run, so the isEnabled check can't pass just
        // because nothing had been published yet.
        testing::runMainLoopFor(std::chrono::milliseconds(50));
        EXPECT_FALSE(manager.isEnabled()) << reason;
        EXPECT_FALSE(std::filesystem::exists(manager.entryFile())) << reason;
    }
}

TEST(LaunchAtLoginManagerTest, TwoQuickTogglesUndoEachOther) {
    testing::TempXdg home;
    // An explicit entry path whose autostart folder doesn't exist yet under the temporary root.
    LaunchAtLoginManager manager(home.root() / "autostart" / "tavrin.desktop", "/usr/bin/tavrin");
    manager.toggle();
    manager.toggle();
    EXPECT_FALSE(std::filesystem::exists(manager.entryFile()));
    testing::runMainLoopFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(manager.isEnabled());
}

TEST(LaunchAtLoginManagerTest, ReadsHiddenAndSwitchedOffEntriesAsDisabled) {
    testing::TempXdg home;
    auto file = home.root() / "entry.desktop";
    LaunchAtLoginManager manager(file, "/usr/bin/tavrin");
    const std::pair<const char*, bool> cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=tavrin\n", true},
        {"[Desktop Entry]\nType=Application\nExec=tavrin\nHidden=true\n", false},
        {"[Desktop Entry]\nType=Application\nExec=tavrin\nX-GNOME-Autostart-enabled=false\n", false},
        {"not a desktop entry", false},
    };
    for (const auto& [text, active] : cases) {
        // Overwrites the same file each round. refreshStatus rereads it, and isEnabled is checked
        // right after with no main loop run.
        std::ofstream(file) << text;
        manager.refreshStatus();
        EXPECT_EQ(manager.isEnabled(), active) << text;
    }
}

TEST(LaunchAtLoginManagerTest, QuotesAnExecutablePathWithSpaces) {
    testing::TempXdg home;
    // A space and a dollar sign: the expected Exec value is the path in double quotes, with $
    // escaped by a backslash.
    LaunchAtLoginManager manager(home.root() / "entry.desktop", "/home/a b/tavrin$1");
    manager.toggle();
    EXPECT_EQ(keyOf(manager.entryFile(), "Exec"), "\"/home/a b/tavrin\\$1\"");
}

TEST(LaunchAtLoginManagerTest, DoublesPercentSignsAndRefusesALineBreakInThePath) {
    testing::TempXdg home;
    // A percent sign is doubled inside the quotes, so 100%u becomes 100%%u.
    LaunchAtLoginManager percent(home.root() / "percent.desktop", "/opt/100%u/tavrin");
    percent.toggle();
    EXPECT_EQ(keyOf(percent.entryFile(), "Exec"), "\"/opt/100%%u/tavrin\"");

    // A line break would start a new key in the file, here X-Injected. The manager writes no file
    // at all for this path.
    LaunchAtLoginManager broken(home.root() / "broken.desktop", "/opt/a\nX-Injected=true/tavrin");
    broken.toggle();
    EXPECT_FALSE(std::filesystem::exists(broken.entryFile()));
}

}  // namespace
}  // namespace tavrin
