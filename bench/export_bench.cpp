// Time to export a long conversation: the extraction script over pages of 250, 500 and 1,000
// rendered messages (with decoding and merging), then writing 1,000 messages as JSON and as
// PDF. Goals: extraction linear in the number of messages; the JSON write under 1 s.
//
//   export_bench [--messages N]   (default 1000; the extraction also runs at N/4 and N/2)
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
#include <optional>
#include <string>

#include "bridge/WebKitPdfRenderer.hpp"
#include "bridge/WebViewConversationPage.hpp"
#include "export/ConversationExportManager.hpp"
#include "export/ExportOptionsViewModel.hpp"
#include "export/JSONExportStrategy.hpp"
#include "export/PDFExportStrategy.hpp"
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

}  // namespace

int main(int argc, char** argv) {
    const int total = tavrin::bench::intOption(argc, argv, "--messages", 1000, 8);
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
    window.unset_child();
    return 0;
}
