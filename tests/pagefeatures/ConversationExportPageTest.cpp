/*
 * Checks the conversation export end to end against pages served by the fixture server. It covers
 * a 200-message conversation saved as JSON and as PDF, the page's settle wait and scroll script,
 * and putting the user's scroll position back after a slow export. It also checks that the PDF
 * render view neither runs scripts nor loads resources. The fixture feeds a save panel that
 * answers with a path the test picks, an image fetcher and the standard strategies into an
 * exporter factory. Each test builds an exporter for the current web view and toasts, and
 * `exportAs` runs one export to its end. Results are read from toasts, the written file, the
 * server's request counts and command-line PDF tools.
 */
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <cmath>

#include "PageFixture.hpp"
#include "bridge/PageConversationExporter.hpp"
#include "bridge/WebKitPdfRenderer.hpp"
#include "export/ExportOptionsViewModel.hpp"
#include "export/PDFDocumentBuilder.hpp"
#include "platform/net/SoupImageFetcher.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs a tool to its end; its standard output.
std::string runTool(const std::vector<std::string>& argv) {
    // The C strings borrow from `argv`, which outlives the call, and the trailing null ends the
    // vector as `g_subprocess_newv` requires.
    std::vector<const char*> args;
    for (const auto& arg : argv) args.push_back(arg.c_str());
    args.push_back(nullptr);
    // Only standard output is piped. If the tool cannot be started, the function returns an empty
    // string, so a missing tool shows up as failed `find` checks in the tests.
    GSubprocess* process = g_subprocess_newv(args.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, nullptr);
    if (!process) return {};
    char* out = nullptr;
    // Waits for the tool to exit and collects all of its output. Errors are not inspected: a null
    // `out` simply gives an empty result on the next line.
    g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, nullptr, nullptr);
    std::string result = out ? out : "";
    g_free(out);
    g_object_unref(process);
    return result;
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string, not an
// exception.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Saves where the test says, as a user confirming the save dialog would.
class ChosenFile : public ExportSavePanel {
public:
    // Answers synchronously, inside the call, with the fixture-set path and no error, so the
    // export continues at once as if the user had confirmed.
    void chooseDestination(const ExportSaveRequest& request, Done done) override {
        proposedName = request.proposedName;
        done({destination, std::nullopt});
    }
    // Set by `exportAs` before each export, because the panel reads it only when asked.
    fs::path destination;
    std::string proposedName;
};

// Pages are opened per test, so the exporter itself is made only after `open`, from the factory
// built in `SetUp`.
class ConversationExportPageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        ConversationExportManager::Services services;
        services.savePanel = savePanel;
        // The fetcher is built from the fixture server's root address. The tests then count the
        // server's image requests to see what an export fetched.
        services.imageFetcher =
            std::make_shared<SoupImageFetcher>(SoupImageFetcher::publicHttpsOr(FixtureServer::url("")));
        services.makeStrategy = PageConversationExporter::standardStrategies();
        // A no-op, so a finished export has no effect beyond the written file and its toast.
        services.revealFile = [](const fs::path&, auto) {};
        makeExporter = PageConversationExporter::factory(services);
    }

    void exportAs(ExportFormat format, const fs::path& destination) {
        // Must be set before the export starts, because `ChosenFile` hands this path back when the
        // exporter asks for a destination.
        savePanel->destination = destination;
        bool done = false;
        // Uses the default style with images included; `done` is set by the completion callback.
        exporter->exportConversation(format, ExportOptionsViewModel::defaultStyle(), true, [&] { done = true; });
        // Because this helper returns void, an `ASSERT` failure here leaves only the helper, not
        // the test. The 100 s ceiling allows for the PDF render.
        ASSERT_TRUE(runMainLoopUntil([&] { return done; }, 100s));
        // The wait for a toast is not asserted. A missing toast therefore fails at the test's own
        // `toastTitles` check, which shows what was actually there.
        runMainLoopUntil([&] { return !toasts->toasts().empty(); }, 2s);
    }

    // Shared with the exporter's services, so the test writes `destination` and reads
    // `proposedName` on the same object the exporter calls.
    std::shared_ptr<ChosenFile> savePanel = std::make_shared<ChosenFile>();
    ConversationExporter::Factory makeExporter;
    std::shared_ptr<ConversationExporter> exporter;
};

TEST_F(ConversationExportPageTest, ALongConversationIsSavedWholeAsJSONAndAsPDF) {
    open("/export/conversation.html");
    exporter = makeExporter(webView(), toasts);
    const fs::path folder = xdg.root() / "exports";
    fs::create_directories(folder);

    exportAs(ExportFormat::json, folder / "chat.json");
    ASSERT_EQ(toastTitles(), std::vector<std::string>{"Exported 200 messages"});
    // The PDF text holds "Plan: the long road", while the proposed file name starts with "Plan_
    // the long road_", so the colon appears as an underscore in the name.
    EXPECT_EQ(savePanel->proposedName.rfind("Plan_ the long road_", 0), 0u) << savePanel->proposedName;
    auto messages = decodeConversationMessages(readFile(folder / "chat.json"));
    ASSERT_EQ(messages.size(), 200u);
    // Messages alternate user then bot. Exchange k sits at indices 2(k-1) and 2k-1; for example,
    // k=1 gives 0 and 1, and k=100 gives 198 and 199.
    for (int k = 1; k <= 100; ++k) {
        const auto& user = messages[static_cast<std::size_t>(2 * (k - 1))];
        const auto& bot = messages[static_cast<std::size_t>(2 * k - 1)];
        ASSERT_EQ(user.user, "user") << k;
        ASSERT_EQ(bot.user, "bot") << k;
        // Prefix checks are skipped for questions whose k is a multiple of 20 or 30 (20, 30, 40,
        // 60, ...).
        if (k % 20 && k % 30) {
            EXPECT_EQ(user.text.rfind("Question " + std::to_string(k) + ":", 0), 0u) << k;
        }
        // Answers 50, 51 and 100 are skipped here. Answer 100 is checked in full below, and 50 and
        // 51 by their endings.
        if (k != 50 && k != 51 && k != 100) {
            EXPECT_EQ(bot.text.rfind("Answer " + std::to_string(k) + ":", 0), 0u) << k;
        }
    }
    EXPECT_EQ(messages[0].text, "Question 1: where does the conversation begin?");
    EXPECT_EQ(messages[199].text, "Answer 100: the conversation ends here.");
    EXPECT_EQ(messages[3].text, "Answer 2: line one of the answer.\nLine two of answer 2.");
    // Index 99 is answer 50 (2·50−1) and index 101 is answer 51, the two answers excluded from the
    // prefix check above.
    EXPECT_EQ(messages[99].text.substr(messages[99].text.size() - 6), "first.");
    EXPECT_EQ(messages[101].text.substr(messages[101].text.size() - 7), "second.");
    // Index 19 is answer 10: its image must keep its page URL and alt text, with no local path.
    ASSERT_TRUE(messages[19].images);
    EXPECT_EQ((*messages[19].images)[0].url, FixtureServer::url("/export/red.png"));
    EXPECT_EQ((*messages[19].images)[0].alt, "A red square");
    EXPECT_FALSE((*messages[19].images)[0].localPath);
    EXPECT_EQ(server.requestCount("/export/red.png"), 1);  // the page's own load; JSON fetches nothing

    // A fresh toast manager and exporter, plus a reload of the page, so the toast check below sees
    // only the PDF export's toast.
    toasts = std::make_shared<ToastManager>();
    exporter = makeExporter(webView(), toasts);
    navigate("/export/conversation.html");
    exportAs(ExportFormat::pdf, folder / "chat.pdf");
    ASSERT_EQ(toastTitles(), std::vector<std::string>{"Exported 200 messages"});
    const std::string text = runTool({"pdftotext", "-layout", (folder / "chat.pdf").string(), "-"});
    EXPECT_NE(text.find("Plan: the long road"), std::string::npos);
    EXPECT_NE(text.find("Question 1: where does the conversation begin?"), std::string::npos);
    EXPECT_NE(text.find("Answer 100: the conversation ends here."), std::string::npos);
    // The angle brackets and ampersand in the message must reach the PDF as literal text.
    EXPECT_NE(text.find("part 2 <of> the plan & its"), std::string::npos);
    // 595 × 842 points is the A4 page size.
    EXPECT_NE(runTool({"pdfinfo", (folder / "chat.pdf").string()}).find("Page size:       595 x 842 pts (A4)"),
              std::string::npos);
    const std::string images = runTool({"pdfimages", "-list", (folder / "chat.pdf").string()});
    // Both image sizes must be embedded, so the PDF export fetched and placed the conversation's
    // images.
    EXPECT_NE(images.find(" image      40    30 "), std::string::npos) << images;
    EXPECT_NE(images.find(" image      30    40 "), std::string::npos) << images;
    // Exactly two entries, chat.json and chat.pdf, so neither export left other files in the
    // folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// What the page answers to one of its export requests.
ConversationPage::Answer ask(const std::function<void(ConversationPage::Completion)>& request) {
    // Turns a callback request into a returned answer by pumping the main loop for up to 30 s.
    std::optional<ConversationPage::Answer> answer;
    request([&](ConversationPage::Answer given) { answer = std::move(given); });
    EXPECT_TRUE(runMainLoopUntil([&] { return answer.has_value(); }, 30s));
    // On timeout, returns an answer with a null value and the error "no answer", so the caller's
    // error assertion fails with that text.
    return answer.value_or(ConversationPage::Answer{nullptr, std::string("no answer")});
}

TEST_F(ConversationExportPageTest, TheWaitEndsOnceMessagesAddedLateHaveSettledAndIgnoresTheRestOfThePage) {
    open("/export/late.html");
    WebViewConversationPage page(webView());
    // The first wait uses a 50 ms quiet, a 200 ms idle and a 20 s limit. Only the clock beside the
    // conversation changes during it.
    ConversationPage::SettleLimits limits;
    limits.quiet = 50ms;
    limits.idle = 200ms;
    limits.limit = 20s;
    // Nothing scrolled: the clock beside the conversation ticks, but no message changes.
    auto still = ask([&](auto done) { page.settle(limits, done); });
    ASSERT_FALSE(still.error) << *still.error;
    EXPECT_EQ(still.value["changed"], false);
    // 20000 is the 20 s limit expressed in milliseconds, so the wait ended before the limit.
    EXPECT_LT(still.value["waitedMs"].get<double>(), 20000);

    // Scrolled to the top, the page adds ten older exchanges 400 ms later, in two parts; the
    // wait ends after the second part has settled, long before its limit.
    auto scrolled = ask([&](auto done) { page.run(ConversationPage::Script::scrollToTop, done); });
    EXPECT_EQ(scrolled.value["moved"], true);
    // Quiet is raised to 500 ms so the check below can measure a whole pause after the late
    // change. The longer idle lets the wait span the page's 400 ms delay.
    limits.quiet = 500ms;
    limits.idle = 10s;
    auto late = ask([&](auto done) { page.settle(limits, done); });
    ASSERT_FALSE(late.error) << *late.error;
    EXPECT_EQ(late.value["changed"], true);
    // However late the page was heard of, the answer came only after a whole quiet pause
    // following the change.
    EXPECT_GE(late.value["waitedMs"].get<double>() - late.value["firstChangeMs"].get<double>(), 500 - 5);
    EXPECT_LT(late.value["waitedMs"].get<double>(), 20000);
    // The page started with ten exchanges and added ten older ones, giving twenty containers.
    EXPECT_EQ(eval("document.querySelectorAll('.conversation-container').length"), 20);

    // Already at the top, a second scroll moves nothing.
    eval("document.getElementById('chat').scrollTop = 0, 1");
    // `scrollTop` was forced to 0 just above, so the script must report that nothing moved.
    auto again = ask([&](auto done) { page.run(ConversationPage::Script::scrollToTop, done); });
    EXPECT_EQ(again.value["moved"], false);
}

TEST_F(ConversationExportPageTest, ASlowConversationIsExportedWholeAndTheViewGoesBackToWhereTheUserWas) {
    open("/export/late.html");
    // Parts far apart: a read between them sees half a batch, the next pass the rest.
    eval("window.partGap = 250, 1");
    exporter = makeExporter(webView(), toasts);
    // The user has scrolled up a little: "Question 24" sits 10 px below the view's top.
    const std::string where = R"((function () {
        const chat = document.getElementById('chat');
        const item = Array.from(document.querySelectorAll('.query-text')).find(e => e.textContent === 'Question 24');
        return item.closest('.conversation-container').getBoundingClientRect().top - chat.getBoundingClientRect().top;
    })())";
    // First scrolls to 300 px, so the item's offset can be measured from a known start.
    eval(R"((function () {
        const chat = document.getElementById('chat');
        chat.scrollTop = 300;
        return true;
    })())");
    const double before = eval(where).get<double>();
    // Scrolls by the measured offset minus 10. For example, an offset of 250 moves `scrollTop`
    // from 300 to 540 and leaves the item 10 px below the top.
    eval("document.getElementById('chat').scrollTop += " + std::to_string(before - 10) + ", 1");
    // The 1.5 px tolerance allows for fractional layout positions.
    ASSERT_NEAR(eval(where).get<double>(), 10, 1.5);

    const fs::path file = xdg.root() / "slow.json";
    exportAs(ExportFormat::json, file);
    // 60 messages are the 30 question/answer exchanges, which means every late batch was read.
    ASSERT_EQ(toastTitles(), std::vector<std::string>{"Exported 60 messages"});
    auto messages = decodeConversationMessages(readFile(file));
    ASSERT_EQ(messages.size(), 60u);
    // Each exchange k must appear exactly once, in order, with question 2(k-1) and answer 2k-1.
    for (int k = 1; k <= 30; ++k) {
        EXPECT_EQ(messages[static_cast<std::size_t>(2 * (k - 1))].text, "Question " + std::to_string(k));
        EXPECT_EQ(messages[static_cast<std::size_t>(2 * k - 1)].text, "Answer " + std::to_string(k));
    }
    // Back where the user was, although older exchanges were added above it meanwhile.
    ASSERT_TRUE(runMainLoopUntil([&] { return std::abs(eval(where).get<double>() - 10) < 1.5; }, 10s))
        << eval(where).get<double>();
}

TEST_F(ConversationExportPageTest, TheRenderViewRunsNoScriptAndLoadsNothing) {
    // As if a text had slipped through unescaped: the page itself must still keep it inert.
    std::string html = PDFDocumentBuilder::buildHTML({{"hello", "user", std::nullopt, ""}}, "Title",
                                                     ExportOptionsViewModel::defaultStyle());
    // Plants a script, an image, a stylesheet and a frame, each pointing at a fixture path whose
    // request count is checked below.
    const std::string planted = "<script>document.body.innerHTML = 'SCRIPT RAN'; location.href = '" +
                                FixtureServer::url("/export/ran") + "';</script><img src=\"" +
                                FixtureServer::url("/export/red.png") + "\"><link rel=\"stylesheet\" href=\"" +
                                FixtureServer::url("/export/style.css") + "\"><iframe src=\"" +
                                FixtureServer::url("/export/frame.html") + "\"></iframe>";
    // Inserts the markup right after the 6 characters of "<body>", so it becomes the body's first
    // content.
    html.replace(html.find("<body>") + 6, 0, planted);
    const fs::path file = xdg.root() / "hostile.pdf";
    WebKitPdfRenderer renderer;
    // The outer optional records that the callback ran; the inner one holds its error, if any.
    std::optional<std::optional<std::string>> result;
    renderer.renderToFile(html, file, [&](std::optional<std::string> error) { result = error; });
    ASSERT_TRUE(runMainLoopUntil([&] { return result.has_value(); }, 60s));
    // No error, so the render itself succeeded despite the planted markup.
    ASSERT_FALSE(*result) << **result;
    // Gives any request the page might still make time to reach the server before the counts are
    // read.
    runMainLoopFor(300ms);
    const std::string text = runTool({"pdftotext", file.string(), "-"});
    EXPECT_NE(text.find("hello"), std::string::npos);
    EXPECT_EQ(text.find("SCRIPT RAN"), std::string::npos);
    // Zero requests on every path means the view neither navigated nor loaded subresources.
    for (const char* path : {"/export/ran", "/export/red.png", "/export/style.css", "/export/frame.html"}) {
        EXPECT_EQ(server.requestCount(path), 0) << path;
    }
}

}  // namespace
}  // namespace tavrin::testing
