#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "app/RunningInstance.hpp"
#include "core/BuildConfig.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `tavrin` with `arguments` to its end. `withoutDisplay` runs it as from a text console:
// no X or Wayland display in its environment.
Outcome runTavrin(const std::vector<std::string>& arguments, bool withoutDisplay) {
    GSubprocessLauncher* launcher =
        g_subprocess_launcher_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
    if (withoutDisplay) {
        g_subprocess_launcher_unsetenv(launcher, "DISPLAY");
        g_subprocess_launcher_unsetenv(launcher, "WAYLAND_DISPLAY");
    }
    std::vector<const char*> argv{TAVRIN_BINARY};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    Outcome outcome;
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
    g_object_unref(launcher);
    if (!process) {
        outcome.err = error ? error->message : "could not start";
        if (error) g_error_free(error);
        return outcome;
    }
    char* out = nullptr;
    char* err = nullptr;
    g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, &err, nullptr);
    outcome.out = out ? out : "";
    outcome.err = err ? err : "";
    g_free(out);
    g_free(err);
    if (g_subprocess_get_if_exited(process)) outcome.status = g_subprocess_get_exit_status(process);
    g_object_unref(process);
    return outcome;
}

TEST(CommandLineTest, HelpAndVersionAnswerWithoutADisplay) {
    const auto version = runTavrin({"--version"}, true);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string("tavrin ") + build::version + "\n");
    EXPECT_EQ(version.err, "");

    for (const char* option : {"--help", "-h"}) {
        const auto help = runTavrin({option}, true);
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_EQ(help.out.rfind("Usage: tavrin", 0), 0u) << help.out;
        for (const char* listed : {"--toggle", "--version", "--help"}) {
            EXPECT_NE(help.out.find(listed), std::string::npos) << listed;
        }
    }
}

// What "tavrin --toggle" makes of the bus: nobody owns the name (start the program), or the
// owner is no Tavrin and refuses the action (an error that says so, nothing started).
TEST(RunningInstanceTest, TellsNoInstanceFromARefusal) {
    EXPECT_EQ(RunningInstance::objectPathFor("org.tavrin.Tavrin"), "/org/tavrin/Tavrin");
    EXPECT_EQ(RunningInstance::objectPathFor("org.example.my-app"), "/org/example/my_app");

    RunningInstance absent("org.tavrin.NobodyOwnsThis");
    EXPECT_EQ(absent.activateAction("toggle"), RunningInstance::Delivery::noInstance) << absent.error();

    RunningInstance notTavrin("org.freedesktop.DBus");
    EXPECT_EQ(notTavrin.activateAction("toggle"), RunningInstance::Delivery::failed);
    EXPECT_NE(notTavrin.error().find("did not take \"toggle\""), std::string::npos) << notTavrin.error();
}

// The first "tavrin --toggle" starts the program and shows the page; the next ones reach the
// running program over the session bus alone (no display in their environment) and hide it,
// then show it again.
TEST_F(EndToEndTest, ToggleStartsThenForwardsToTheRunningInstance) {
    GError* error = nullptr;
    process_ = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, TAVRIN_BINARY, "--toggle", nullptr);
    ASSERT_NE(process_, nullptr) << (error ? error->message : "");
    ASSERT_TRUE(waitForLogCount("Popover is hidden, showing it", 1));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Tavrin$").empty(); }, 30s));
    // The page has loaded before the next toggle, as after a real launch.
    ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));
    // The test display has no GPU: GTK draws with cairo (unless the run chose a renderer).
    if (!g_getenv("GSK_RENDERER")) {
        EXPECT_TRUE(waitForLog("Renderer: cairo", 5s));
    }

    const auto hide = runTavrin({"--toggle"}, true);
    EXPECT_EQ(hide.status, 0) << hide.err;
    EXPECT_TRUE(waitForLog("Popover is not pinned, closing it"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return testing::windowsNamed("^Tavrin$").empty(); }, 30s));

    const auto show = runTavrin({"--toggle"}, true);
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_TRUE(waitForLogCount("Popover is hidden, showing it", 2));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !testing::windowsNamed("^Tavrin$").empty(); }, 30s));
}

}  // namespace
}  // namespace tavrin
