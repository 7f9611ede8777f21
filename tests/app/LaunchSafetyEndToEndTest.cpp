#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/EndToEndFixture.hpp"
#include "app/RunningApp.hpp"
#include "support/AccessibilityTree.hpp"
#include "support/SharedProfiles.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::AccessibilityTree;

// A program started beside the test's, its standard error and how it ended.
struct Finished {
    bool exited = false;
    int status = -1;
    std::string errors;
};

// Runs `argv` to its end; `whileRunning` is asked on every turn of the loop (to answer a dialog).
Finished runToEnd(const std::vector<const char*>& argv, const std::function<void()>& whileRunning,
                  std::chrono::milliseconds timeout = 120s) {
    GError* error = nullptr;
    std::vector<const char*> args(argv);
    args.push_back(nullptr);
    GSubprocess* process =
        g_subprocess_newv(const_cast<const gchar* const*>(args.data()), G_SUBPROCESS_FLAGS_STDERR_PIPE, &error);
    Finished result;
    if (!process) {
        result.errors = error ? error->message : "could not start";
        return result;
    }
    bool done = false;
    GBytes* errors = nullptr;
    struct Wait {
        bool* done;
        GBytes** errors;
    } wait{&done, &errors};
    g_subprocess_communicate_async(
        process, nullptr, nullptr,
        [](GObject* source, GAsyncResult* answer, gpointer data) {
            auto* w = static_cast<Wait*>(data);
            g_subprocess_communicate_finish(G_SUBPROCESS(source), answer, nullptr, w->errors, nullptr);
            *w->done = true;
        },
        &wait);
    testing::runMainLoopUntil(
        [&] {
            if (!done && whileRunning) whileRunning();
            return done;
        },
        timeout);
    if (done) {
        result.exited = g_subprocess_get_if_exited(process);
        result.status = result.exited ? g_subprocess_get_exit_status(process) : -1;
        if (errors) {
            gsize size = 0;
            const auto* data = static_cast<const char*>(g_bytes_get_data(errors, &size));
            result.errors.assign(data ? data : "", size);
            g_bytes_unref(errors);
        }
    } else {
        g_subprocess_force_exit(process);
    }
    g_object_unref(process);
    return result;
}

// Presses Return in the dialog titled `title` once it is on screen.
std::function<void()> answerDialog(const std::string& title) {
    return [title] {
        const auto ids = testing::windowsNamed("^" + title + "$");
        if (ids.empty()) return;
        testing::runCommand({"xdotool", "windowfocus", "--sync", ids.front()});
        testing::runCommand({"xdotool", "key", "Return"});
    };
}

// A second `tavrin` for the same account under another session bus (a second login session)
// cannot hear the first: the data folder's lock stops it before it reads or writes anything.
TEST_F(EndToEndTest, ASecondCopyForTheSameAccountSaysSoAndWritesNothing) {
    launch();
    waitUntilReady();
    ASSERT_TRUE(waitForLog("App launch"));
    const auto settingsFile = home_.appConfig() / "defaults.ini";
    const auto settingsWritten = fs::last_write_time(settingsFile);

    const auto second = runToEnd({"dbus-run-session", "--config-file=" TAVRIN_TEST_BUS_CONFIG, "--", TAVRIN_BINARY},
                                 answerDialog("Tavrin is already running for this account"));
    ASSERT_TRUE(second.exited) << second.errors;
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.errors.find("Tavrin is already running for this account"), std::string::npos) << second.errors;
    // Nothing of the second copy's reached the user's files.
    EXPECT_EQ(logCount("App launch"), 1);
    EXPECT_EQ(fs::last_write_time(settingsFile), settingsWritten);
    // The first goes on.
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);
    activate();
    EXPECT_TRUE(waitForLog("Popover is hidden, showing it"));
}

// A lock file that cannot be opened (a folder in its place here) is no other Tavrin: the launch
// stops and says what failed, with the file's path, before it writes anything.
TEST_F(EndToEndTest, ALockFileThatCannotBeOpenedIsNamedNotTakenForAnotherTavrin) {
    const auto lockFile = home_.appData() / "tavrin.lock";
    fs::create_directories(lockFile);
    const std::string reason = "Cannot open the lock file " + lockFile.string() + ": Is a directory";
    bool dialogSaidWhy = false;
    const auto answer = answerDialog("Tavrin cannot start");
    const auto finished = runToEnd({TAVRIN_BINARY}, [&] {
        if (!dialogSaidWhy) dialogSaidWhy = AccessibilityTree::containsPart("Tavrin cannot start", reason);
        if (dialogSaidWhy) answer();
    });
    ASSERT_TRUE(finished.exited) << finished.errors;
    EXPECT_EQ(finished.status, 1);
    EXPECT_TRUE(dialogSaidWhy);
    EXPECT_NE(finished.errors.find(reason), std::string::npos) << finished.errors;
    EXPECT_EQ(finished.errors.find("already running"), std::string::npos) << finished.errors;
    EXPECT_FALSE(fs::exists(home_.appData() / "Logs"));
}

// A settings file that is there but cannot be read is not damage: the launch stops with a
// message that names it and why, and the file is left as it is.
TEST_F(EndToEndTest, AnUnreadableSettingsFileStopsTheLaunchAndIsLeftAsItIs) {
    const auto settingsFile = home_.appConfig() / "defaults.ini";
    UserDefaults::resetStandardForTesting();
    if (::geteuid() == 0) {
        // Root reads any file: a folder in its place cannot be read either.
        fs::rename(settingsFile, home_.root() / "kept.ini");
        fs::create_directories(settingsFile / "inside");
    } else {
        fs::permissions(settingsFile, fs::perms::none);
    }
    const auto finished = runToEnd({TAVRIN_BINARY}, answerDialog("Tavrin cannot start"));
    ASSERT_TRUE(finished.exited) << finished.errors;
    EXPECT_EQ(finished.status, 1);
    EXPECT_NE(finished.errors.find("Tavrin cannot read its settings file " + settingsFile.string()),
              std::string::npos)
        << finished.errors;
    EXPECT_TRUE(fs::exists(settingsFile));
    EXPECT_FALSE(fs::exists(settingsFile.string() + ".corrupt"));
    std::error_code ignored;
    fs::permissions(settingsFile, fs::perms::owner_read | fs::perms::owner_write, ignored);
}

// A settings change that cannot be saved (the settings folder turned read-only) is not shown
// as made: the user is told why, and the switch stays where the file has it.
TEST_F(SettingsEndToEndTest, AChangeThatCannotBeSavedIsReportedAndNotShownAsMade) {
    if (::geteuid() != 0) GTEST_SKIP() << "making the settings folder read-only under root needs a mount";
    launchAndShow();
    focusPresentation();
    testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+comma"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Settings$").empty(); }, 30s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return AccessibilityTree::press("Settings", "push button", "Gemini"); },
                                          20s));
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return AccessibilityTree::contains("Settings", "Hide Ultra Upgrade Prompts"); }, 20s));

    const std::string folder = home_.appConfig().string();
    if (std::system(("mount --bind " + folder + " " + folder + " && mount -o remount,ro,bind " + folder).c_str()) !=
        0) {
        GTEST_SKIP() << "this machine does not let tests mount";
    }
    struct Unmount {
        std::string folder;
        ~Unmount() { [[maybe_unused]] int ignored = std::system(("umount " + folder).c_str()); }
    } unmount{folder};

    ASSERT_TRUE(AccessibilityTree::press("Settings", "check box", "Hide Ultra Upgrade Prompts"));
    EXPECT_TRUE(testing::accessibleTextShown("Could not save settings: ", 30s));
    EXPECT_EQ(AccessibilityTree::isChecked("Settings", "check box", "Hide Ultra Upgrade Prompts"), false);
    EXPECT_FALSE(UserDefaults(home_.appConfig() / "defaults.ini").boolForKey("hideUltraUpsell"));
    EXPECT_NE(g_subprocess_get_identifier(process_), nullptr);
}

}  // namespace

namespace testing {
namespace {

// Switching to a profile whose database is damaged leaves the user on the profile they were
// on, says why, and the program goes on.
TEST_F(RunningAppTest, ASwitchToAProfileWithADamagedDatabaseFailsAndKeepsTheProgramRunning) {
    const auto& work = testing::sharedProfiles().profiles()[1];
    const auto file = testing::sharedProfiles().directoryForProfile(work.id) / "db.sqlite";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(4096, '\x5a');

    launchAndShow();
    switchProfileWithThePicker();
    EXPECT_TRUE(accessibleTextShown("Could not switch to Work", 60s));
    EXPECT_EQ(logCount("Profile switch shown in the presentation"), 0);
    EXPECT_TRUE(waitForLog("[ProfileManager] Could not switch to profile " + work.id));
}

}  // namespace
}  // namespace testing
}  // namespace tavrin
