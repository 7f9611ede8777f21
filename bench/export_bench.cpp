// Time to export a long conversation: the extraction script over pages of 250, 500 and 1,000
// rendered messages (with decoding and merging), then writing 1,000 messages as JSON and as
// PDF. Goals: extraction linear in the number of messages; the JSON write under 1 s.
// Then whole exports to JSON of the test conversation (100 exchanges that render 20 older ones
// each time the view reaches its top) and of the same page with --exchanges exchanges, each
// going on once the page has settled beside the same run waiting out the fixed pauses.
// Goals: the test conversation 2 s or less, 400 exchanges 5 s or less.
//
//   export_bench [--messages N] [--exchanges N]   (defaults 1000 and 400; the extraction also
//                                                  runs at N/4 and N/2)
//
// Needs an X display (xvfb-run).

#include <gtkmm/init.h>
#include <gtkmm/window.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>

#include "bridge/WebKitPdfRenderer.hpp"
#include "bridge/WebViewConversationPage.hpp"
#include "core/MainQueue.hpp"
#include "export/ConversationExportManager.hpp"
#include "export/ExportOptionsViewModel.hpp"
#include "export/JSONExportStrategy.hpp"
#include "export/PDFExportStrategy.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

using namespace std::chrono;
using namespace std::chrono_literals;

#include "BenchSupport.hpp"

namespace {

std::string conversationPage(int messages) {
    std::string html = "<!DOCTYPE html><html><body>";
    for (int k = 1; k <= messages / 2; ++k) {
        html += "<div class=\"conversation-container message-actions-hover-boundary\" id=\"c" + std::to_string(k) +
                "\"><div class=\"user-query-bubble-with-background\"><div class=\"query-text\">Question " +
                std::to_string(k) +
                ": how does this part of the plan work, and what comes next?</div></div>"
                "<div class=\"model-response-text\"><div class=\"markdown\"><p>Answer " +
                std::to_string(k) +
                ": it works in three steps.</p><p>First the draft, then the review, then the release; each "
                "step has its own owner and date.</p></div></div></div>";
    }
    return html + "</body></html>";
}

double millisecondsOf(steady_clock::duration elapsed) { return duration<double, std::milli>(elapsed).count(); }

// The page as the export used to meet it: every wait for the page to settle lasts its whole
// fixed pause.
class FixedPausePage : public tavrin::ConversationPage {
public:
    explicit FixedPausePage(std::shared_ptr<tavrin::ConversationPage> page) : page_(std::move(page)) {}
    bool isAvailable() const override { return page_->isAvailable(); }
    void run(Script script, Completion completion) override { page_->run(script, std::move(completion)); }
    void settle(const SettleLimits& limits, Completion completion) override {
        tavrin::MainQueue::after(limits.limit, [completion] {
            completion({{{"changed", false}, {"firstChangeMs", -1}, {"waitedMs", 0}}, std::nullopt});
        });
    }
    void restoreScroll(const nlohmann::json& position, Completion completion) override {
        page_->restoreScroll(position, std::move(completion));
    }

private:
    std::shared_ptr<tavrin::ConversationPage> page_;
};

// Saves where the bench says, as a user confirming the save dialog at once would.
class ChosenFile : public tavrin::ExportSavePanel {
public:
    explicit ChosenFile(std::filesystem::path file) : file_(std::move(file)) {}
    void chooseDestination(const tavrin::ExportSaveRequest&, Done done) override { done({file_, std::nullopt}); }

private:
    std::filesystem::path file_;
};

bool loadPage(WebKitWebView* view, const std::string& html) {
    bool loaded = false;
    auto handler = g_signal_connect(view, "load-changed",
                                    G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                                        if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                                    }),
                                    &loaded);
    // No server answers there: the page's two images fail at once, as they don't matter here.
    webkit_web_view_load_html(view, html.c_str(), "http://127.0.0.1:9/");
    const bool done = tavrin::testing::runMainLoopUntil([&] { return loaded; }, 60s);
    g_signal_handler_disconnect(view, handler);
    return done;
}

// One whole export to JSON of the freshly loaded page; its time in ms and the messages written.
std::pair<double, std::size_t> exportRun(WebKitWebView* view, const std::string& html, bool fixedPauses,
                                         const std::filesystem::path& file) {
    if (!loadPage(view, html)) return {0, 0};
    std::shared_ptr<tavrin::ConversationPage> page = std::make_shared<tavrin::WebViewConversationPage>(view);
    if (fixedPauses) page = std::make_shared<FixedPausePage>(page);
    tavrin::ConversationExportManager::Services services;
    services.savePanel = std::make_shared<ChosenFile>(file);
    services.makeStrategy = [](tavrin::ExportFormat, const tavrin::PDFExportStyle&) {
        return std::unique_ptr<tavrin::ExportStrategy>(std::make_unique<tavrin::JSONExportStrategy>());
    };
    tavrin::ConversationExportManager manager(page, nullptr, services);
    bool done = false;
    const auto start = steady_clock::now();
    manager.exportConversation(tavrin::ExportFormat::json, tavrin::ExportOptionsViewModel::defaultStyle(), true,
                               [&] { done = true; });
    tavrin::testing::runMainLoopUntil([&] { return done; }, 300s);
    const double elapsed = millisecondsOf(steady_clock::now() - start);
    return {done ? elapsed : 0, manager.allMessages().size()};
}

}  // namespace

int main(int argc, char** argv) {
    const int total = tavrin::bench::intOption(argc, argv, "--messages", 1000, 8);
    const int exchanges = tavrin::bench::intOption(argc, argv, "--exchanges", 400, 20);
    tavrin::testing::TempXdg home;
    gtk_init();
    Gtk::init_gtkmm_internals();
    Gtk::Window window;
    window.set_default_size(800, 600);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    window.set_child(*Glib::wrap(GTK_WIDGET(view)));
    window.present();

    std::vector<tavrin::ConversationMessage> messages;
    for (int size : {total / 4, total / 2, total}) {
        bool loaded = false;
        auto handler = g_signal_connect(view, "load-changed",
                                        G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                                            if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                                        }),
                                        &loaded);
        webkit_web_view_load_html(view, conversationPage(size).c_str(), "http://127.0.0.1/");
        tavrin::testing::runMainLoopUntil([&] { return loaded; }, 60s);
        g_signal_handler_disconnect(view, handler);

        tavrin::WebViewConversationPage page(view);
        std::optional<tavrin::ConversationPage::Answer> answer;
        auto extract = [&] {
            answer.reset();
            page.run(tavrin::ConversationPage::Script::extractMessages,
                     [&](auto result) { answer = std::move(result); });
            tavrin::testing::runMainLoopUntil([&] { return answer.has_value(); }, 60s);
        };
        extract();  // warms the page's script engine up; the second pass is timed
        const auto start = steady_clock::now();
        extract();
        const auto scripted = steady_clock::now();
        auto batch = tavrin::decodeConversationMessages(answer->value.get<std::string>());
        // Two overlapping passes, as a scrolled read produces them.
        messages = tavrin::ConversationExportManager::deduplicateBatches({batch, batch});
        const auto merged = steady_clock::now();
        std::printf("extract %5d messages: script %8.2f ms, decode and merge %7.2f ms, per message %.4f ms\n",
                    static_cast<int>(messages.size()), millisecondsOf(scripted - start),
                    millisecondsOf(merged - scripted),
                    millisecondsOf(merged - start) / static_cast<double>(std::max<std::size_t>(1, messages.size())));
    }

    const auto folder = home.root();
    tavrin::JSONExportStrategy json;
    auto start = steady_clock::now();
    json.exportMessages(messages, "Bench", folder / "bench.json", [](std::optional<std::string>) {});
    std::printf("write %d messages as JSON: %8.2f ms (%ju bytes)\n", static_cast<int>(messages.size()),
                millisecondsOf(steady_clock::now() - start),
                static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "bench.json")));

    tavrin::PDFExportStrategy pdf(tavrin::ExportOptionsViewModel::defaultStyle(),
                                  std::make_unique<tavrin::WebKitPdfRenderer>());
    std::optional<std::optional<std::string>> result;
    start = steady_clock::now();
    pdf.exportMessages(messages, "Bench", folder / "bench.pdf",
                       [&](std::optional<std::string> error) { result = error; });
    tavrin::testing::runMainLoopUntil([&] { return result.has_value(); }, 300s);
    if (!result || *result) {
        std::printf("write %d messages as PDF: failed (%s)\n", static_cast<int>(messages.size()),
                    result && *result ? (*result)->c_str() : "timed out");
        return 1;
    }
    std::printf("write %d messages as PDF: %8.2f ms (%ju bytes)\n", static_cast<int>(messages.size()),
                millisecondsOf(steady_clock::now() - start),
                static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "bench.pdf")));

    // Whole exports of the test conversation and of a longer one, settled beside fixed pauses.
    std::ifstream fixture(tavrin::testing::FixtureServer::defaultRoot() / "export" / "conversation.html");
    std::stringstream text;
    text << fixture.rdbuf();
    const std::string testConversation = text.str();
    const std::string count = "const total = 100;";
    const auto at = testConversation.find(count);
    if (at == std::string::npos) {
        std::printf("whole export: the test conversation (tests/fixtures/gemini/export/conversation.html) "
                    "was not found; set TAVRIN_FIXTURES\n");
        window.unset_child();
        return 1;
    }
    std::string longConversation = testConversation;
    longConversation.replace(at, count.size(), "const total = " + std::to_string(exchanges) + ";");
    struct Page {
        std::string name;
        const std::string* html;
        const char* goal;
    };
    const std::vector<Page> pages = {{"test conversation, 100 exchanges", &testConversation, "goal <= 2 s"},
                                     {std::to_string(exchanges) + " exchanges", &longConversation, "goal <= 5 s"}};
    std::printf("whole export to JSON (scroll, read, merge, write)\n");
    for (const auto& page : pages) {
        const auto settled = exportRun(view, *page.html, false, folder / "settled.json");
        const auto fixed = exportRun(view, *page.html, true, folder / "fixed.json");
        std::printf("  %-34s settled %7.2f s (%zu messages)   fixed pauses %7.2f s (%zu messages)   %.1fx faster (%s)\n",
                    page.name.c_str(), settled.first / 1000.0, settled.second, fixed.first / 1000.0, fixed.second,
                    settled.first > 0 ? fixed.first / settled.first : 0.0, page.goal);
    }
    window.unset_child();
    return 0;
}
