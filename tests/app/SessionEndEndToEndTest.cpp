#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "app/EndToEndFixture.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// A Gemini home page whose frame, of another origin, forges `count` sidebar messages and then
// one input message: the last is another line in the log, so once it is there the others have
// all been refused.
std::string floodingHomePage(int count) {
    return R"(<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Gemini</title></head><body>
<main><div class="ql-editor" contenteditable="true"><p><br></p></div>
<iframe sandbox="allow-scripts" src="/forging-frame.html?n=)" +
           std::to_string(count) + R"(" title="embedded"></iframe></main></body></html>)";
}

const char* forgingFrame = R"(<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"></head><body><script>
  var handlers = window.webkit && window.webkit.messageHandlers;
  var count = parseInt(location.search.match(/n=(\d+)/)[1], 10);
  for (var i = 0; i < count; i++) handlers.tavrinAction.postMessage({ action: 'toggleSidebar' });
  handlers.inputLogger.postMessage({ type: 'input', char: 'x', fullText: 'x', cursorPosition: 1 });
</script></body></html>)";

// Logging out sends the program SIGTERM: it quits as from its menu, and a line it was holding
// back as a repeat goes out with its count instead of being lost with the process.
TEST_F(EndToEndTest, TheEndOfTheSessionQuitsAndWritesTheHeldCountsOfTheLog) {
    const int forged = 500;
    server_.addPage("/", floodingHomePage(forged));
    server_.addPage("/forging-frame.html", forgingFrame);
    launch();
    waitUntilReady();
    const std::string refusal = "[WebView] Dropped \"tavrinAction\" message: not sent by Tavrin's own page scripts";
    ASSERT_TRUE(waitForLog("[WebView] Dropped \"inputLogger\" message: not sent by Tavrin's own page scripts"));
    EXPECT_EQ(logCount(refusal), 20);
    EXPECT_EQ(logCount("more times within a minute"), 0);

    g_subprocess_send_signal(process_, SIGTERM);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return g_subprocess_get_identifier(process_) == nullptr; }, 60s));
    ASSERT_TRUE(g_subprocess_get_if_exited(process_)) << "ended by the signal rather than quitting";
    EXPECT_EQ(g_subprocess_get_exit_status(process_), 0);
    g_object_unref(process_);
    process_ = nullptr;

    const std::string log = diagnosticLog(home_.appData() / "Logs");
    EXPECT_NE(log.find("(the line below was repeated " + std::to_string(forged - 20) +
                       " more times within a minute and not written each time)\n"),
              std::string::npos);
    EXPECT_EQ(logCount(refusal), 21);
    // The system log (stderr here, the journal in a session) got the same, not every copy.
    const std::string errors = errorOutput();
    int onStandardError = 0;
    for (auto at = errors.find(refusal); at != std::string::npos; at = errors.find(refusal, at + 1)) ++onStandardError;
    EXPECT_EQ(onStandardError, 21);
}

}  // namespace
}  // namespace tavrin
