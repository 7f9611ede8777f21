/*
 * Tests the conversation export run by driving a ConversationExportManager against fakes for the
 * page, the clock, the save dialog, the PDF writer and the image fetcher. SetUp builds the manager
 * from whatever shared fakes the fixture fields hold at that moment. So a test that needs fresh
 * fakes calls TearDown, replaces the fields, then calls SetUp again. exportAs starts one export
 * and turns the main loop, running queued waits on the fake clock, until the completion callback
 * fires. Assertions then read back what the fakes recorded: scripts run, settle limits, save
 * requests, written files, progress strings and toasts.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>

#include "export/ConversationExportManager.hpp"
#include "export/ExportOptionsViewModel.hpp"
#include "export/JSONExportStrategy.hpp"
#include "export/PDFExportStrategy.hpp"
#include "platform/net/SoupImageFetcher.hpp"
#include "support/FixtureServer.hpp"
#include "storage/ToastManager.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Script = ConversationPage::Script;

// Builds one user message and one bot reply that share the id "e<id>". For example, exchange(2,
// "yes", "second") gives two objects with id "e2". The reply gets an "i" key only when images are
// passed.
nlohmann::json exchange(int id, const std::string& user, const std::string& bot, nlohmann::json images = nullptr) {
    nlohmann::json answer = {{"t", bot}, {"u", "bot"}, {"id", "e" + std::to_string(id)}};
    if (!images.is_null()) answer["i"] = images;
    return nlohmann::json::array({{{"t", user}, {"u", "user"}, {"id", "e" + std::to_string(id)}}, answer});
}

// Concatenates the exchanges into one flat array in the order given, so two exchanges make four
// messages.
nlohmann::json batch(std::initializer_list<nlohmann::json> exchanges) {
    nlohmann::json all = nlohmann::json::array();
    for (const auto& pair : exchanges) all.insert(all.end(), pair.begin(), pair.end());
    return all;
}

// A page whose answers the test scripts: batches in order (the last repeats), the title, errors.
class FakePage : public ConversationPage {
public:
    bool isAvailable() const override { return available; }
    // Records each script and answers it synchronously. A scripted error for that script wins over
    // every other answer and arrives as a null value with the error text.
    void run(Script script, Completion completion) override {
        scripts.push_back(script);
        if (auto it = errors.find(script); it != errors.end()) return completion({nullptr, it->second});
        switch (script) {
            case Script::scrollToBottom: return completion({bottomScroll, std::nullopt});
            case Script::scrollToTop: return completion({{{"scrolled", true}, {"moved", true}}, std::nullopt});
            case Script::conversationTitle: return completion({title, std::nullopt});
            case Script::scrollPosition: return completion({position, std::nullopt});
            case Script::extractMessages: {
                // The front batch is handed out and popped only while more than one is left, so
                // the last batch repeats on every later pass. An empty deque answers the string
                // "[]".
                nlohmann::json answer = batches.empty() ? nlohmann::json("[]") : batches.front();
                if (batches.size() > 1) batches.pop_front();
                // Arrays reach the manager as JSON text, as a page script would return them.
                // Non-array values such as 42, or a string holding a number-valued "t", pass
                // through unchanged; the failure cases use this to build bad answers.
                if (answer.is_array()) answer = answer.dump();
                return completion({answer, std::nullopt});
            }
        }
    }
    // With holdSettle set, the completion is kept and never called here, so the run stays waiting
    // as on a page still rendering. Otherwise the next scripted answer is used, defaulting to
    // unchanged with firstChangeMs -1.
    void settle(const SettleLimits& limits, Completion completion) override {
        settled.push_back(limits);
        if (holdSettle) {
            heldSettle = std::move(completion);
            return;
        }
        if (settleAnswers.empty()) return completion({{{"changed", false}, {"firstChangeMs", -1}}, std::nullopt});
        auto answer = settleAnswers.front();
        settleAnswers.pop_front();
        completion(std::move(answer));
    }
    // Records where the scroll was put back; tests expect exactly one restore per run, whether it
    // succeeds, fails or is cancelled.
    void restoreScroll(const nlohmann::json& to, Completion completion) override {
        restored.push_back(to);
        completion({true, std::nullopt});
    }
    bool available = true;
    // A page still rendering: the wait for it to settle answers only when the test says.
    bool holdSettle = false;
    Completion heldSettle;
    std::deque<nlohmann::json> batches;
    nlohmann::json bottomScroll = {{"scrolled", true}};
    // What scrollPosition answers; the same object must come back through restoreScroll.
    nlohmann::json position = {{"id", "c7"}, {"fromNewest", 3}, {"offset", 12}, {"fromEnd", 900}};
    std::deque<Answer> settleAnswers;  // then: nothing changed
    std::vector<SettleLimits> settled;
    std::vector<nlohmann::json> restored;
    // The ':' and '/' in this title show up as '_' in the proposed file name, giving "Plan_
    // Q3_Q4_...".
    nlohmann::json title = "Plan: Q3/Q4";
    std::map<Script, std::string> errors;
    std::vector<Script> scripts;
};

// Waits only when the test lets the clock run.
class FakeTimer : public ExportTimer {
public:
    // Never waits: the task is queued with its delay, and delays keeps every delay ever asked for,
    // even after its task has run.
    void after(std::chrono::milliseconds delay, std::function<void()> task) override {
        delays.push_back(delay);
        tasks.push_back({delay, std::move(task)});
    }
    // Runs every wait shorter than `limit`, in order, until none is left.
    void run(std::chrono::milliseconds limit = 10s) {
        // The guard bounds the loop so tasks that keep scheduling short waits cannot spin forever.
        for (int guard = 0; guard < 100000; ++guard) {
            // Takes the first queued task below the limit in queue order, not the shortest one. A
            // task queued while another runs is seen on the next round. A wait of the limit or
            // longer stays queued, e.g. a 60000 ms wait under the default 10 s.
            auto it = std::find_if(tasks.begin(), tasks.end(), [&](const auto& task) { return task.first < limit; });
            if (it == tasks.end()) return;
            auto task = std::move(it->second);
            tasks.erase(it);
            task();
        }
    }
    std::vector<std::chrono::milliseconds> delays;
    std::deque<std::pair<std::chrono::milliseconds, std::function<void()>>> tasks;
};

class FakeSavePanel : public ExportSavePanel {
public:
    // Records the request. When holds is set, the completion is kept as if the dialog stayed open;
    // otherwise it answers at once. An empty answer with no failure is how a cancelled dialog
    // looks.
    void chooseDestination(const ExportSaveRequest& request, Done done) override {
        requests.push_back(request);
        if (holds) {
            held = std::move(done);
            return;
        }
        done({answer, failure});
    }
    // Only files actually written land here; the tests expect it to stay empty for every failed
    // run.
    void destinationWritten(const fs::path& file) override { written.push_back(file); }
    void dismiss() override {
        // Counts a dismissal only if a held dialog was open, then drops it, so dismissedOpen tells
        // whether the run closed an open dialog.
        if (held) ++dismissedOpen;
        held = nullptr;
    }
    std::optional<fs::path> answer;
    // The dialog gave no file to write, and why.
    std::optional<std::string> failure;
    std::vector<ExportSaveRequest> requests;
    // With `holds`, the dialog stays open (its answer held) until dismissed.
    bool holds = false;
    Done held;
    int dismissedOpen = 0;
    std::vector<fs::path> written;
};

// What the PDF writer was handed (the writer itself goes at the end of the run).
struct WriteRecord {
    std::vector<ConversationMessage> written;
    // Stays true only if every image had a local path that existed at the moment of writing.
    bool filesPresent = true;
    bool called = false;
    // Permission bits of the folder of the last image seen, masked to the rwx bits.
    fs::perms folderPermissions = fs::perms::none;
};

class FakeStrategy : public ExportStrategy {
public:
    // The record is shared with the fixture, so it can still be read after the strategy itself is
    // destroyed.
    explicit FakeStrategy(std::shared_ptr<WriteRecord> record) : record_(std::move(record)) {}
    // Reports the PDF extension and type, matching the PDF format the fixture builds it for.
    std::string fileExtension() const override { return "pdf"; }
    std::string contentType() const override { return "application/pdf"; }
    // Files are checked here, during the write, because the run removes its image folder
    // afterwards.
    void exportMessages(const std::vector<ConversationMessage>& messages, const std::string&, const fs::path&,
                        Done done) override {
        record_->called = true;
        record_->written = messages;
        for (const auto& message : messages) {
            if (!message.images) continue;
            for (const auto& image : *message.images) {
                record_->filesPresent &= image.localPath && fs::exists(*image.localPath);
                if (image.localPath) {
                    record_->folderPermissions =
                        fs::status(fs::path(*image.localPath).parent_path()).permissions() & fs::perms::all;
                }
            }
        }
        // A silent writer never calls back, modelling a write that never ends. Otherwise the set
        // error is passed on, and an empty one means success.
        if (!silent) done(error);
    }
    std::optional<std::string> error;
    bool silent = false;

private:
    std::shared_ptr<WriteRecord> record_;
};

class FakeFetcher : public ImageFetcher {
public:
    void fetch(const std::string& url, std::size_t, Done done) override {
        // Any URL containing "bad" fails with an HTTP 404 message, and every other one yields the
        // bytes "PNG" as image/png at once. The size argument is ignored.
        if (url.find("bad") != std::string::npos) return done({std::nullopt, {}, "Invalid response (HTTP 404)"});
        done({std::string("PNG"), "image/png", {}});
    }
    // Every fetch completes inside fetch, so nothing is ever pending to cancel.
    void cancelAll() override {}
};

class ConversationExportManagerTest : public ::testing::Test {
public:
    // Reads timer, savePanel, fetcher, page, toasts and manager fields as they are now. A field
    // replaced after this call does not reach the manager.
    void SetUp() override {
        ConversationExportManager::Services services;
        services.timer = timer;
        services.savePanel = savePanel;
        // With no fetcher set, a FakeFetcher that answers at once is used.
        services.imageFetcher = fetcher ? fetcher : std::make_shared<FakeFetcher>();
        // The lambda captures this, so pdfStrategy, strategyError and strategySilent are read when
        // the manager asks for a writer, not when SetUp runs. JSON always goes through the real
        // JSONExportStrategy and ends up on disk.
        services.makeStrategy = [this](ExportFormat format, const PDFExportStyle&) -> std::unique_ptr<ExportStrategy> {
            if (format == ExportFormat::json) return std::make_unique<JSONExportStrategy>();
            if (pdfStrategy) return pdfStrategy();
            auto made = std::make_unique<FakeStrategy>(strategy);
            made->error = strategyError;
            made->silent = strategySilent;
            return made;
        };
        // Only records which file the toast action asked to reveal.
        services.revealFile = [this](const fs::path& file, auto) { revealed.push_back(file); };
        manager = std::make_unique<ConversationExportManager>(page, toasts, services);
        // Progress is sampled on every state change, so the final entry is the empty string left
        // by the reset at the end.
        manager->signalStateChanged().connect([this] { progress.push_back(manager->exportProgress()); });
        // A fresh answer and no failure are set here because the same save panel can be kept
        // across SetUp calls.
        savePanel->answer = home.root() / "chat.json";
        savePanel->failure.reset();
    }

    // Runs one export to its end (or until it waits longer than `limit`).
    void exportAs(ExportFormat format, std::chrono::milliseconds limit = 10s) {
        // The completion only counts calls; expectReset checks it fired exactly once.
        manager->exportConversation(format, ExportOptionsViewModel::defaultStyle(), true, [this] { ++doneCount; });
        // The waits run on the test's clock; downloads and notices on the main loop.
        testing::runMainLoopUntil(
            [&] {
                // Each turn of the main loop runs the queued waits below the limit. The 10 s here
                // bounds real time, not fake time.
                timer->run(limit);
                return doneCount > 0;
            },
            10s);
    }
    // The toasts shown, once the main loop has shown them.
    std::vector<std::string> toastTitles() const {
        // Waits up to 500 ms for a toast. When none comes, as for a cancelled save dialog, it
        // returns an empty list after the full wait.
        testing::runMainLoopUntil([this] { return !toasts->toasts().empty(); }, 500ms);
        std::vector<std::string> titles;
        for (const auto& toast : toasts->toasts()) titles.push_back(toast.title);
        return titles;
    }
    void expectReset() {
        EXPECT_FALSE(manager->isExporting());
        EXPECT_EQ(manager->exportProgress(), "");
        EXPECT_EQ(doneCount, 1);
    }

    testing::TempXdg home;
    std::shared_ptr<FakePage> page = std::make_shared<FakePage>();
    std::shared_ptr<FakeTimer> timer = std::make_shared<FakeTimer>();
    std::shared_ptr<FakeSavePanel> savePanel = std::make_shared<FakeSavePanel>();
    std::shared_ptr<ToastManager> toasts = std::make_shared<ToastManager>();
    std::unique_ptr<ConversationExportManager> manager;
    std::optional<std::string> strategyError;
    bool strategySilent = false;
    std::shared_ptr<WriteRecord> strategy = std::make_shared<WriteRecord>();
    // Instead of the recording PDF writer, and of the fetcher that answers at once.
    std::function<std::unique_ptr<ExportStrategy>()> pdfStrategy;
    std::shared_ptr<ImageFetcher> fetcher;
    std::vector<std::string> progress;
    std::vector<fs::path> revealed;
    int doneCount = 0;
};

TEST_F(ConversationExportManagerTest, AllAtOnceIsReadInThreePassesAndSavedWithProgressInOrder) {
    // One batch that repeats: the first pass finds four messages and the later passes find none
    // new.
    page->batches = {batch({exchange(1, "yes", "first"), exchange(2, "yes", "second")})};
    exportAs(ExportFormat::json);

    EXPECT_EQ(progress, (std::vector<std::string>{"Scrolling to bottom...", "Extracting messages...",
                                                  "Extracting messages... (~4 unique found)", "Saving file...", ""}));
    // At most 1 s after the bottom scroll, then 1.5 s after the pass that found messages and 1 s
    // after an empty one.
    std::vector<std::pair<long, long>> limits;  // (idle, limit) of each wait
    for (const auto& settle : page->settled) limits.push_back({settle.idle.count(), settle.limit.count()});
    // Without any change seen, every step up may take the whole pause.
    EXPECT_EQ(limits, (std::vector<std::pair<long, long>>{{250, 1000}, {1500, 1500}, {1000, 1000}}));
    // The page is scrolled back to where the user had it.
    EXPECT_EQ(page->restored, std::vector<nlohmann::json>{page->position});
    // Three extractions in all: the one that found messages and the two that found none.
    EXPECT_EQ(std::count(page->scripts.begin(), page->scripts.end(), Script::extractMessages), 3);
    expectReset();

    // Both "yes" prompts are kept: they are different exchanges.
    ASSERT_EQ(manager->allMessages().size(), 4u);
    EXPECT_EQ(manager->allMessages()[2].text, "yes");
    ASSERT_EQ(savePanel->requests.size(), 1u);
    // The file written is where the next export starts.
    EXPECT_EQ(savePanel->written, std::vector<fs::path>{*savePanel->answer});
    // The title's ':' and '/' become '_' and its space stays, followed by a date and a six-digit
    // time.
    EXPECT_TRUE(std::regex_match(savePanel->requests[0].proposedName,
                                 std::regex(R"(Plan_ Q3_Q4_\d{4}-\d\d-\d\d-\d{6}\.json)")));
    EXPECT_EQ(savePanel->requests[0].title, "Export Conversation");
    ASSERT_EQ(toastTitles(), std::vector<std::string>{"Exported 4 messages"});
    const auto& toast = toasts->toasts().front();
    EXPECT_EQ(toast.actionLabel, "Show in Files");
    // Calling the toast's action must reveal the file that was saved.
    toast.action();
    EXPECT_EQ(revealed, std::vector<fs::path>{home.root() / "chat.json"});
    EXPECT_TRUE(fs::exists(home.root() / "chat.json"));
}

TEST_F(ConversationExportManagerTest, OlderMessagesRenderedOnScrollAreMergedOldestFirstEachOnce) {
    // The three bot texts share their first 120 characters and differ only after them, and all
    // three are kept.
    const std::string opening(120, 'a');
    // Each batch is what one step up renders: newer exchanges first, then older ones, overlapping
    // with the batch before. The overlap (exchange 3, then 1 and 2) must appear once, while the
    // two "continue" prompts, from exchanges e2 and e3, both stay.
    page->batches = {
        batch({exchange(3, "continue", opening + " three"), exchange(4, "last", "end")}),
        batch({exchange(1, "start", opening + " one"), exchange(2, "continue", opening + " two"),
               exchange(3, "continue", opening + " three")}),
        batch({exchange(1, "start", opening + " one"), exchange(2, "continue", opening + " two")}),
    };
    exportAs(ExportFormat::json);
    std::vector<std::string> texts;
    for (const auto& message : manager->allMessages()) texts.push_back(message.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"start", opening + " one", "continue", opening + " two", "continue",
                                               opening + " three", "last", "end"}));
    expectReset();
}

TEST_F(ConversationExportManagerTest, EachStepGoesOnOnceThePageHasSettledGivingAScrollMoreThanItsSlowestChange) {
    // Each pass brings one older exchange until the last batch repeats exchange 1, so the fourth
    // pass finds nothing and 6 messages result.
    page->batches = {batch({exchange(3, "c", "three")}), batch({exchange(2, "b", "two")}),
                     batch({exchange(1, "a", "one")}), batch({exchange(1, "a", "one")})};
    page->bottomScroll = {{"scrolled", true}, {"moved", false}};
    // Answers go to the settle calls in order. The fifth call, after the empty pass, falls back to
    // the default "nothing changed".
    page->settleAnswers = {
        {{{"changed", false}, {"firstChangeMs", -1}}, std::nullopt},           // after the bottom scroll
        {{{"changed", true}, {"firstChangeMs", 250}}, std::nullopt},           // the first step up
        {nullptr, std::string("the page went away")},                          // the second step up
        {{{"changed", true}, {"firstChangeMs", 120}}, std::nullopt},           // found nothing
    };
    exportAs(ExportFormat::json);
    std::vector<std::pair<long, long>> limits;  // (idle, limit) of each wait
    // The 425 ms limits come from the 250 ms first change: 1.5 × 250 + 50 = 425. The 250 is still
    // used for the wait after the failed one.
    for (const auto& settle : page->settled) limits.push_back({settle.idle.count(), settle.limit.count()});
    // The bottom scroll moved nothing: only a quiet spell. The first step up may take the whole
    // pause; later ones one and a half times the slowest change plus a margin, never beyond the
    // fixed pause; the look after an empty one, which would end the export, the whole pause.
    EXPECT_EQ(limits, (std::vector<std::pair<long, long>>{{25, 1000}, {1500, 1500}, {425, 1500}, {425, 1500},
                                                           {1000, 1000}}));
    // Every wait uses the same 25 ms quiet spell, whatever its idle time and limit.
    for (const auto& settle : page->settled) EXPECT_EQ(settle.quiet, 25ms);
    // Without the page's answer the step waits out the fixed pause.
    EXPECT_TRUE(std::any_of(timer->delays.begin(), timer->delays.end(),
                            [](auto delay) { return delay > 1400ms && delay <= 1500ms; }));
    ASSERT_EQ(manager->allMessages().size(), 6u);
    EXPECT_EQ(manager->allMessages().front().text, "a");
    expectReset();
}

TEST_F(ConversationExportManagerTest, EveryFailureEndsTheRunWithItsToastAndResetsTheState) {
    struct Case {
        const char* name;
        std::function<void(ConversationExportManagerTest&)> arrange;
        std::string toast;
    };
    // Each case sets one failure on top of a page with a single exchange, plus the toast expected.
    // An empty toast means none is shown.
    const std::vector<Case> cases = {
        {"bottom scroll fails", [](auto& t) { t.page->errors[Script::scrollToBottom] = "boom"; },
         "Export failed: boom"},
        {"extraction fails", [](auto& t) { t.page->errors[Script::extractMessages] = "gone"; }, "Export failed: gone"},
        {"answer is unreadable", [](auto& t) { t.page->batches = {nlohmann::json(R"([{"t":1}])")}; },
         "Export failed: The page's message has a wrong \"t\" value."},
        {"title fails", [](auto& t) { t.page->errors[Script::conversationTitle] = "no title"; },
         "Export failed: no title"},
        {"no messages", [](auto& t) { t.page->batches = {nlohmann::json(42)}; }, "No messages found"},
        {"save cancelled", [](auto& t) { t.savePanel->answer.reset(); }, ""},
        {"save dialog gives no file",
         [](auto& t) {
             t.savePanel->answer.reset();
             t.savePanel->failure = "the chosen location is not a file on this computer";
         },
         "Export failed: the chosen location is not a file on this computer"},
        {"write fails", [](auto& t) { t.strategyError = "disk full"; }, "Failed to save file"},
        {"write never ends", [](auto& t) { t.strategySilent = true; }, "Failed to save file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture with fresh fakes for each case. The save panel is kept and only
        // gets its answer and failure reset in SetUp.
        TearDown();
        page = std::make_shared<FakePage>();
        toasts = std::make_shared<ToastManager>();
        timer = std::make_shared<FakeTimer>();
        strategyError.reset();
        strategySilent = false;
        doneCount = 0;
        SetUp();
        page->batches = {batch({exchange(1, "hi", "hello")})};
        c.arrange(*this);
        // Runs with a 100 s limit so the 60000 ms wait that ends a never-finishing write can fire
        // on the fake clock.
        exportAs(ExportFormat::pdf, 100s);
        expectReset();
        // The scroll is restored once even when the run fails before or after reading.
        EXPECT_EQ(page->restored.size(), 1u);
        EXPECT_EQ(toastTitles(), c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
        // Only a file on disk is remembered as the place of the next export.
        EXPECT_TRUE(savePanel->written.empty());
        // The silent writer ends only through that 60 s wait, so it must have been asked for.
        if (c.toast == "Failed to save file" && strategySilent) {
            EXPECT_NE(std::find(timer->delays.begin(), timer->delays.end(), 60000ms), timer->delays.end());
        }
    }
}

TEST_F(ConversationExportManagerTest, PdfImagesAreDownloadedForTheWriterCountedAndRemovedAfterwards) {
    // Exchange 1's reply has one good and one bad image, and exchange 2's reply only a bad one, so
    // two downloads fail.
    page->batches = {
        batch({exchange(1, "draw", "here", R"([{"u":"https://h/ok.png","a":"ok"},{"u":"https://h/bad.png"}])"_json),
               exchange(2, "again", "", R"([{"u":"https://h/bad2.png"}])"_json)})};
    savePanel->answer = home.root() / "chat.pdf";
    exportAs(ExportFormat::pdf);
    ASSERT_TRUE(strategy->called);
    EXPECT_TRUE(strategy->filesPresent);
    ASSERT_EQ(strategy->written.size(), 4u);
    ASSERT_TRUE(strategy->written[1].images);
    ASSERT_EQ(strategy->written[1].images->size(), 1u);
    // The reply of exchange 1 keeps only the image that downloaded; the failed one is dropped from
    // the list.
    const fs::path kept = *(*strategy->written[1].images)[0].localPath;
    EXPECT_EQ(kept.extension(), ".png");
    // The run's image folder must be readable, writable and searchable by the owner only.
    EXPECT_EQ(strategy->folderPermissions, fs::perms::owner_all);
    EXPECT_FALSE(strategy->written[3].images);     // every image of it failed
    EXPECT_FALSE(fs::exists(kept.parent_path()));  // the run removed its image folder
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Exported 4 messages (2 images could not be downloaded)"});
    expectReset();
}

TEST_F(ConversationExportManagerTest, APageThatKeepsBringingMessagesIsReadABoundedNumberOfTimes) {
    // Caps the passes at 5, while the page would bring a new exchange on each of 50 passes.
    manager->maximumPasses = 5;
    for (int i = 0; i < 50; ++i) page->batches.push_back(batch({exchange(i, "q", "a")}));
    exportAs(ExportFormat::json);
    EXPECT_EQ(std::count(page->scripts.begin(), page->scripts.end(), Script::extractMessages), 5);
    // Five passes of one exchange each give 5 × 2 = 10 messages.
    EXPECT_EQ(manager->allMessages().size(), 10u);
    expectReset();
}

TEST_F(ConversationExportManagerTest, AGonePageIsToldAndStartsNothing) {
    page->available = false;
    // With the page unavailable the run stops before any script, progress update or wait, but
    // still calls its completion once.
    exportAs(ExportFormat::json);
    EXPECT_TRUE(page->scripts.empty());
    EXPECT_EQ(toastTitles(), std::vector<std::string>{"Export failed: WebView not available"});
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(doneCount, 1);
}

// A PDF renderer that has begun its file and never finishes, as a long print does.
class UnfinishedRenderer : public HtmlPdfRenderer {
public:
    // Writes partial content to the path it is handed and keeps the completion without calling it,
    // so the write stays unfinished until cancelled.
    void renderToFile(const std::string&, const fs::path& file, Done done) override {
        std::ofstream(file) << "%PDF-1.7 partial";
        pending = std::move(done);
    }
    Done pending;
};

// Lists the names in a folder that start with prefix; rfind at 0 tests the start, and an empty
// prefix matches every name.
std::vector<std::string> entriesOf(const fs::path& folder, const std::string& prefix = "") {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code form turns a missing folder into an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const auto name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

// Cancel stops the run wherever it is: nothing more is read, fetched or written, the images
// fetched so far and a half-written file go, nothing reaches the chosen place, and the user is
// told. A slow image comes from a real server sending a byte now and then.
TEST_F(ConversationExportManagerTest, CancelStopsTheRunInEachPhaseAndLeavesNothingBehind) {
    testing::FixtureServer server;
    // Serves the image slowly enough that its download is still under way when the test cancels.
    server.addTrickle("/export/slow-1.png", 100);
    const std::string slowImage = testing::FixtureServer::url("/export/slow-1.png");
    struct Case {
        const char* name;
        std::function<void(ConversationExportManagerTest&)> arrange;
        // The run has reached the phase to cancel in.
        std::function<bool(ConversationExportManagerTest&)> reached;
    };
    // Each case names what to set before SetUp and when the run has reached the phase to cancel
    // in.
    const std::vector<Case> cases = {
        {"reading the page", [](auto& t) { t.page->holdSettle = true; },
         [](auto& t) { return static_cast<bool>(t.page->heldSettle); }},
        {"downloading images",
         [&](auto& t) {
             // Only this case uses the real fetcher, aimed at the local fixture server; the others
             // get the FakeFetcher, which answers at once.
             t.fetcher = std::make_shared<SoupImageFetcher>(
                 SoupImageFetcher::publicHttpsOr(testing::FixtureServer::url("")));
         },
         [&](auto&) { return server.requestCount("/export/slow-1.png") >= 1; }},
        {"writing the file",
         [](auto& t) {
             // A real PDF writer whose renderer never finishes, so the run is cancelled mid-write
             // with a partial file on disk.
             t.pdfStrategy = [] {
                 return std::make_unique<PDFExportStrategy>(ExportOptionsViewModel::defaultStyle(),
                                                            std::make_unique<UnfinishedRenderer>());
             };
         },
         [](auto& t) { return !entriesOf(t.home.root() / "out").empty(); }},
        {"choosing the file", [](auto& t) { t.savePanel->holds = true; },
         [](auto& t) { return static_cast<bool>(t.savePanel->held); }},
    };
    const fs::path temporary = g_get_tmp_dir();
    // Image folders already in the temporary directory are noted so each case can check it added
    // none.
    const auto imageFoldersBefore = entriesOf(temporary, "tavrin-export-");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        page = std::make_shared<FakePage>();
        toasts = std::make_shared<ToastManager>();
        timer = std::make_shared<FakeTimer>();
        savePanel = std::make_shared<FakeSavePanel>();
        pdfStrategy = nullptr;
        fetcher = nullptr;
        doneCount = 0;
        // Arrange runs before SetUp here because the fetcher field is read only by SetUp.
        c.arrange(*this);
        SetUp();
        fs::create_directories(home.root() / "out");
        savePanel->answer = home.root() / "out" / "chat.pdf";
        // One image at the slow address. The FakeFetcher cases succeed on it, since the URL
        // contains no "bad".
        page->batches = {batch({exchange(1, "draw", "here", nlohmann::json::array({{{"u", slowImage}}}))})};

        manager->exportConversation(ExportFormat::pdf, ExportOptionsViewModel::defaultStyle(), true,
                                    [this] { ++doneCount; });
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] {
                // Fake waits under 10 s run on each turn until the phase is reached, for at most
                // 20 s of real time.
                timer->run();
                return c.reached(*this);
            },
            20s));
        const auto scriptsBefore = page->scripts.size();
        // cancel reports true while a run is active; the later call must report false once the run
        // has ended.
        EXPECT_TRUE(manager->cancel());
        expectReset();
        EXPECT_EQ(toastTitles(), std::vector<std::string>{"Export cancelled"});
        EXPECT_EQ(page->restored.size(), 1u);

        // What was under way when the user cancelled finds the run gone.
        if (page->heldSettle) page->heldSettle({{{"changed", true}, {"firstChangeMs", 5}}, std::nullopt});
        testing::runMainLoopFor(300ms);
        // Lets every queued wait fire, including long ones, to show that none of them restarts
        // work.
        timer->run(100s);
        EXPECT_EQ(page->scripts.size(), scriptsBefore);
        EXPECT_EQ(doneCount, 1);
        // In the writing case a real PDF writer is used, and in the others the run never gets as
        // far as writing, so the recording writer is never called.
        EXPECT_FALSE(strategy->called);
        // Neither the partial file nor the chosen file may remain in the output folder.
        EXPECT_TRUE(entriesOf(home.root() / "out").empty());
        EXPECT_EQ(entriesOf(temporary, "tavrin-export-"), imageFoldersBefore);
        EXPECT_FALSE(manager->cancel());
        // A save dialog open at the cancel is closed with the run.
        EXPECT_EQ(savePanel->dismissedOpen, savePanel->holds ? 1 : 0);
        EXPECT_FALSE(savePanel->held);
    }
    // Across all cases the slow image was requested once, by the downloading case, and never again
    // after its cancel.
    EXPECT_EQ(server.requestCount("/export/slow-1.png"), 1);
}

TEST(ProposedFileNameTest, ReplacesTheTenUnsafeCharacters) {
    const auto now = std::chrono::system_clock::now();
    EXPECT_TRUE(std::regex_match(ConversationExportManager::proposedFileName("???", "pdf", now),
                                 std::regex(R"(____\d{4}-\d\d-\d\d-\d{6}\.pdf)")));
    // Eleven letters separated by ten unsafe characters, each turned into '_', plus the separating
    // '_' make exactly 22 characters.
    EXPECT_EQ(ConversationExportManager::proposedFileName("a/b\\c?d%e*f|g\"h<i>j:k", "json", now).substr(0, 22),
              "a_b_c_d_e_f_g_h_i_j_k_");
    // Very long titles are cut so the name stays a valid file name.
    EXPECT_LT(ConversationExportManager::proposedFileName(std::string(600, 'x'), "json", now).size(), 255u);
}

}  // namespace
}  // namespace tavrin
