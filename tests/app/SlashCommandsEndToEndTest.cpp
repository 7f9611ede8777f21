#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/EndToEndFixture.hpp"
#include "support/AccessibilityTree.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::AccessibilityTree;

const std::string settings = "Settings";

// A heavy user's library of prompts: five thousand files dropped into the folder while the
// program runs, one in ten inside a folder of its own.
void dropPromptFiles(const fs::path& folder, int count) {
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "prompt-%04d.txt", i);
        fs::path file = folder / name;
        if (i % 10 == 0) {
            fs::create_directories(folder / ("team-" + std::to_string(i % 7)));
            file = folder / ("team-" + std::to_string(i % 7)) / name;
        }
        std::ofstream(file) << "Prompt number " << i << ": summarise the thread above in three lines.";
    }
}

// Whether the tray item's menu answers a dbusmenu call (the bus gives up after 30 s).
bool trayAnswers(testing::BusHarness& bus) {
    GVariant* reply = bus.call(bus.registeredItems().back(), "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                               g_variant_new("(ii@as)", 0, 1, g_variant_new_strv(nullptr, 0)));
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
}

TEST_F(EndToEndTest, SlashCommandsWithThousandsOfPromptFilesOpenWhileTheTrayKeepsAnswering) {
    launchAndShow();
    const fs::path folder = home_.appData() / "SlashCommands";
    ASSERT_TRUE(fs::is_directory(folder));
    dropPromptFiles(folder, 5000);

    focusPresentation();
    testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+comma"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Settings$").empty(); }, 30s));
    ASSERT_TRUE(AccessibilityTree::press(settings, "push button", "Slash Commands"));

    // While the pane reads the five thousand files and lists them, the program goes on
    // answering: each call to the tray's menu gets its reply.
    int answered = 0;
    const bool listed = testing::runMainLoopUntil(
        [&] {
            EXPECT_TRUE(trayAnswers(bus_)) << "the tray's menu gave no answer while the list opened";
            ++answered;
            return AccessibilityTree::contains(settings, "prompt-0001");
        },
        120s);
    ASSERT_TRUE(listed) << AccessibilityTree::dump(settings);
    EXPECT_GE(answered, 1);
    // The dropped files are in the index (the log names no command: it carries no user text).
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] { return !column("SELECT id FROM slash_command WHERE name = 'team-0/prompt-0000'").empty(); }, 60s));
    testing::saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "settings-slash-commands-5000.png");

    // With commands listed, the pane's header still offers "+", which opens the add form.
    ASSERT_TRUE(AccessibilityTree::press(settings, "push button", "Add slash command"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^New Slash Command$").empty(); }, 30s));
    EXPECT_TRUE(trayAnswers(bus_));

    // The popover's Slash Commands sheet on a desktop with no file manager (none on the test's
    // bus) and nothing that opens folders: Show in File Manager says why nothing opened in an
    // alert over the sheet, where the user is looking, not in the popover under the sheet.
    if (GAppInfo* opener = g_app_info_get_default_for_type("inode/directory", FALSE)) {
        g_object_unref(opener);
        GTEST_SKIP() << "this machine has an application for folders, which the test would open";
    }
    showPresentation();
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return AccessibilityTree::click("^Tavrin$", "Show slash commands"); }, 30s));
    std::vector<std::string> sheets;
    ASSERT_TRUE(
        testing::runMainLoopUntil([&] { return !(sheets = testing::windowsNamed("^Slash Commands$")).empty(); }, 30s));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::press("^Slash Commands$", "push button", "Show in File Manager"); }, 120s))
        << AccessibilityTree::dump("^Slash Commands$");
    std::string alert;
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] {
            for (const auto& id : testing::windowsNamed("^Tavrin$"))
                if (testing::transientFor(id) == sheets.front()) alert = id;
            return !alert.empty() && AccessibilityTree::contains("^Tavrin$", "Could not show the file");
        },
        30s))
        << AccessibilityTree::dump(".*");
    EXPECT_TRUE(trayAnswers(bus_));
}

}  // namespace
}  // namespace tavrin
