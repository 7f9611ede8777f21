#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/EndToEndFixture.hpp"
#include "support/ProcessTreeMemory.hpp"
#include "support/XSession.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// A main window's page runs in web processes of its own: once the window is closed, the
// program and its processes give back what the window took.
TEST_F(EndToEndTest, AClosedMainWindowGivesItsMemoryBack) {
    launch();
    waitUntilReady();
    ASSERT_TRUE(waitForLog("Popover prepared for its first show"));
    const auto pid = static_cast<pid_t>(std::atoi(g_subprocess_get_identifier(process_)));
    const auto tree = [&] { return bench::measureTree(pid); };
    // Whether `condition` holds of the tree, asked about every half second until `timeout`.
    const auto treeComes = [&](const std::function<bool(const bench::TreeMemory&)>& condition,
                               std::chrono::seconds timeout) {
        auto next = std::chrono::steady_clock::now();
        return testing::runMainLoopUntil(
            [&] {
                if (std::chrono::steady_clock::now() < next) return false;
                next = std::chrono::steady_clock::now() + 500ms;
                return condition(tree());
            },
            timeout);
    };
    const auto mebibytes = [](long kilobytes) { return static_cast<double>(kilobytes) / 1024.0; };
    // The tray's page settles after its load; the figure before the window is taken once it
    // has stopped moving.
    auto before = tree();
    ASSERT_TRUE(treeComes(
        [&](const bench::TreeMemory& now) {
            const bool steady = std::labs(now.pssKilobytes - before.pssKilobytes) < 1024 &&
                                now.processes == before.processes;
            before = now;
            return steady;
        },
        60s));

    // Ctrl+N in the tray's page opens a main window on the Gemini page.
    const int pages = server_.requestCount("/");
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    focusPresentation();
    testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+n"});
    std::string window;
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            for (const auto& id : testing::windowsNamed("^Tavrin$")) {
                if (testing::windowGeometry(id).width > 600) window = id;
            }
            return !window.empty() && server_.requestCount("/") > pages;
        },
        60s));
    ASSERT_TRUE(waitForLogCount("[WebView] decidePolicyFor response", 2));
    const auto open = tree();
    EXPECT_GT(open.processes, before.processes) << "the window's page runs in a web process of its own";

    // Ctrl+W on its only panel closes the window.
    testing::runCommand({"xdotool", "windowfocus", "--sync", window});
    testing::runCommand({"xdotool", "key", "--clearmodifiers", "ctrl+w"});
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] {
            const auto ids = testing::windowsNamed("^Tavrin$");
            return std::find(ids.begin(), ids.end(), window) == ids.end();
        },
        30s));
    // Its processes end and the tree comes back to within 15 MiB of where it was (a window
    // left about 45 MiB behind when WebKit kept its processes for later pages).
    long after = 0;
    const bool returned = treeComes(
        [&](const bench::TreeMemory& now) {
            after = now.pssKilobytes;
            return after - before.pssKilobytes < 15 * 1024;
        },
        30s);
    EXPECT_TRUE(returned) << "before the window " << mebibytes(before.pssKilobytes) << " MiB, with it "
                          << mebibytes(open.pssKilobytes) << " MiB, after closing it " << mebibytes(after) << " MiB";
}

}  // namespace
}  // namespace tavrin
