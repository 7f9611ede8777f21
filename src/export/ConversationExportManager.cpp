/*
 * Exports the conversation shown in a page, one run at a time. A run records the scroll position
 * and scrolls to the bottom, then alternates reading the visible messages with scrolling up.
 * Reading stops after two consecutive passes find nothing new or a pass limit is reached, and the
 * batches are then merged into one ordered, deduplicated list. Next it reads the title, downloads
 * images for a PDF that asks for them, lets the user choose a destination, and writes the file
 * through a format strategy bounded by a timeout. Each asynchronous step carries the run's shared
 * `Run` state. Before acting, each callback checks the lifetime token and that the run is still
 * `run_`, so answers for a finished or cancelled run do nothing.
 */
#include "export/ConversationExportManager.hpp"

#include <algorithm>
#include <ctime>
#include <set>
#include <utility>

#include "core/ErrorDescription.hpp"
#include "core/LogText.hpp"
#include "core/Logger.hpp"
#include "storage/ToastManager.hpp"

namespace tavrin {

namespace {

using namespace std::chrono_literals;

// Shorthand for the shared logger used throughout the file.
const Logger& log() { return Logger::shared(); }

// Spells a flag as "true" or "false" for log lines.
const char* text(bool flag) { return flag ? "true" : "false"; }

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 character.
std::string cutUTF8(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // Steps back over UTF-8 continuation bytes (10xxxxxx). Cutting "aé" (61 C3 A9) to 2 bytes
    // lands on A9, so the text is cut to 1 byte, leaving "a".
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

// All state of one export run. The shared pointer's identity, compared with `run_`, tells whether
// a callback still belongs to the current run.
struct ConversationExportManager::Run {
    ExportFormat format = ExportFormat::json;
    PDFExportStyle style;
    bool includeImages = true;
    std::function<void()> done;
    // Extraction.
    std::set<std::string> seen;
    // Batches in the order they were read, from the bottom of the conversation upward. Only
    // batches that brought something new are kept.
    std::vector<std::vector<ConversationMessage>> batches;
    // Set after a pass with no new message; a second such pass in a row ends extraction.
    bool previousWasEmpty = false;
    int passes = 0;
    // Where the user had scrolled to, put back at the end; the slowest change a scroll brought.
    nlohmann::json scrollPosition;
    // The longest time the page took to change after a scroll, and the basis for
    // `idleAfterScroll`. Zero means no change has been measured yet.
    std::chrono::milliseconds slowestChange{0};
    // Images and writing.
    std::filesystem::path exportFolder;
    int failedImages = 0;
    // Kept in the run so that `finish()` can drop a writer still at work.
    std::unique_ptr<ExportStrategy> strategy;
};

ConversationExportManager::ConversationExportManager(std::shared_ptr<ConversationPage> page,
                                                     std::shared_ptr<ToastManager> toastManager, Services services)
    : page_(std::move(page)),
      toastManager_(std::move(toastManager)),
      services_(std::move(services)),
      imageDownloadManager_(services_.imageFetcher) {
    // Without an injected timer, delays run on the main loop.
    if (!services_.timer) services_.timer = ExportTimer::mainLoop();
}

ConversationExportManager::~ConversationExportManager() {
    // Removes the image folder of a run still in progress when the manager goes away.
    if (run_) ImageDownloadManager::removeExportFolder(run_->exportFolder);
}

// False for a null run and for a run that has finished or been replaced.
bool ConversationExportManager::current(const std::shared_ptr<Run>& run) const { return run && run == run_; }

// Observers of `stateChanged_` read the new progress text themselves.
void ConversationExportManager::setProgress(const std::string& progress) {
    exportProgress_ = progress;
    stateChanged_.emit();
}

// Posted to a later main-loop turn. It is shown only if the toast manager still exists by then.
void ConversationExportManager::toast(const std::string& title, std::optional<std::string> actionLabel,
                                      std::function<void()> action) {
    if (!toastManager_) return;
    std::weak_ptr<ToastManager> toasts = toastManager_;
    MainQueue::async([toasts, title, actionLabel, action] {
        if (auto manager = toasts.lock()) manager->show(title, actionLabel, true, action, std::nullopt, {}, 3.0);
    });
}

// Answers arriving after the manager is destroyed or the run has ended are dropped.
void ConversationExportManager::runScript(const std::shared_ptr<Run>& run, ConversationPage::Script script,
                                          std::function<void(ConversationPage::Answer)> then) {
    std::weak_ptr<char> alive = lifetime_.token();
    page_->run(script, [this, alive, run, then = std::move(then)](ConversationPage::Answer answer) {
        if (alive.lock() && current(run)) then(std::move(answer));
    });
}

// A delay whose callback is dropped under the same conditions as `runScript`'s answers.
void ConversationExportManager::wait(const std::shared_ptr<Run>& run, std::chrono::milliseconds delay,
                                     std::function<void()> then) {
    std::weak_ptr<char> alive = lifetime_.token();
    services_.timer->after(delay, [this, alive, run, then = std::move(then)] {
        if (alive.lock() && current(run)) then();
    });
}

void ConversationExportManager::exportConversation(ExportFormat format, const PDFExportStyle& style, bool includeImages,
                                                   std::function<void()> done) {
    log().info("[ExportManager] exportConversation() called - format: " + std::string(rawValue(format)) +
               ", includeImages: " + text(includeImages));
    // The completion callback runs even when no run starts.
    if (!page_ || !page_->isAvailable()) {
        log().error("[ExportManager] Cannot export: WebView is nil");
        toast("Export failed: WebView not available");
        if (done) done();
        return;
    }
    // Only one run at a time. A second request is dropped, but its callback is still called.
    if (run_) {
        log().warning("[ExportManager] An export is already running; ignoring this one");
        if (done) done();
        return;
    }
    auto run = std::make_shared<Run>();
    run->format = format;
    run->style = style;
    run->includeImages = includeImages;
    run->done = std::move(done);
    run_ = run;

    log().info("[ExportManager] Setting isExporting = true");
    isExporting_ = true;
    log().info(std::string("[ExportManager] isExporting is now: ") + text(isExporting_));
    allMessages_.clear();
    setProgress("Scrolling to bottom...");
    log().info("Starting conversation export - ensuring at bottom first");
    // Failing to read the scroll position does not stop the export; it only means the position is
    // not restored at the end.
    runScript(run, ConversationPage::Script::scrollPosition, [this, run](ConversationPage::Answer answer) {
        if (answer.error) {
            log().debug("Scroll position not read: " + *answer.error);
        } else {
            run->scrollPosition = std::move(answer.value);
        }
        scrollToBottom(run);
    });
}

void ConversationExportManager::scrollToBottom(std::shared_ptr<Run> run) {
    runScript(run, ConversationPage::Script::scrollToBottom, [this, run](ConversationPage::Answer answer) {
        if (answer.error) return fail(run, *answer.error);
        log().debug("Scroll to bottom result: " + answer.value.dump());
        // A scroll that moved nothing gives the page no reason to render anything.
        const bool moved = !answer.value.is_object() || answer.value.value("moved", true);
        settle(run, 1000ms, moved ? idleAfterScroll(run, 1000ms) : settleQuiet, [this, run] {
            setProgress("Extracting messages...");
            log().info("Extracting conversation messages (scrolling up)");
            log().info("Scrolling up to collect all messages");
            readBatch(run);
        });
    });
}

// One and a half times the slowest change seen, plus 50 ms, kept between min(settleIdleFloor,
// limit) and limit. With slowestChange 200 ms that gives 350 ms, and with 900 ms and a limit of
// 1000 ms, 1400 ms is lowered to 1000 ms. With nothing measured yet, the 50 ms is raised to the
// floor.
std::chrono::milliseconds ConversationExportManager::idleAfterScroll(const std::shared_ptr<Run>& run,
                                                                     std::chrono::milliseconds limit) const {
    return std::clamp(run->slowestChange * 3 / 2 + 50ms, std::min(settleIdleFloor, limit), limit);
}

void ConversationExportManager::settle(const std::shared_ptr<Run>& run, std::chrono::milliseconds limit,
                                       std::chrono::milliseconds idle, std::function<void()> then) {
    ConversationPage::SettleLimits limits;
    limits.limit = limit;
    limits.quiet = std::min(settleQuiet, limit);
    // The idle wait can be no shorter than the quiet wait and no longer than the limit.
    limits.idle = std::clamp(idle, limits.quiet, limit);
    // Whichever comes first goes on: the page's answer, or the longest pause plus a margin for
    // a page that never answers.
    auto goOn = std::make_shared<std::function<void()>>(std::move(then));
    // Shared by the timer and the page's answer. `std::exchange` empties the function on the first
    // call, so `then` runs only once, whichever arrives first.
    auto proceed = [goOn] {
        if (auto next = std::exchange(*goOn, nullptr)) next();
    };
    const auto started = std::chrono::steady_clock::now();
    // The backstop: with a 1000 ms limit the run goes on after 3000 ms even if the page never
    // answers.
    wait(run, limit + 2000ms, proceed);
    std::weak_ptr<char> alive = lifetime_.token();
    page_->settle(limits, [this, alive, run, limit, started, proceed](ConversationPage::Answer answer) {
        if (!alive.lock() || !current(run)) return;
        if (answer.error || !answer.value.is_object()) {
            // Without the page's word, wait out the longest pause.
            log().debug("Waiting without the page: " + answer.error.value_or(answer.value.dump()));
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            // With a 1500 ms limit and an unusable answer after 400 ms, the run waits 1100 ms
            // more. The backstop is still pending, but `proceed` has no effect the second time.
            return wait(run, std::max(0ms, limit - waited), proceed);
        }
        const double firstChange = answer.value.value("firstChangeMs", -1.0);
        // A missing "firstChangeMs" reads as -1 and is not recorded. Fractions of a millisecond
        // are dropped.
        if (answer.value.value("changed", false) && firstChange >= 0) {
            run->slowestChange = std::max(run->slowestChange, std::chrono::milliseconds(static_cast<long>(firstChange)));
        }
        log().debug("Messages settled after " + std::to_string(static_cast<long>(answer.value.value("waitedMs", 0.0))) +
                    " ms, changed: " + text(answer.value.value("changed", false)));
        proceed();
    });
}

void ConversationExportManager::readBatch(std::shared_ptr<Run> run) {
    runScript(run, ConversationPage::Script::extractMessages, [this, run](ConversationPage::Answer answer) {
        if (answer.error) return fail(run, *answer.error);
        std::vector<ConversationMessage> batch;
        // A value that is not a string counts as an empty pass, which moves toward the end of
        // extraction.
        if (answer.value.is_string()) {
            try {
                batch = decodeConversationMessages(answer.value.get_ref<const std::string&>());
            } catch (...) {
                // Messages that cannot be decoded end the run through `fail()`.
                return fail(run, describeError(std::current_exception()));
            }
        } else {
            log().debug("No messages in current batch");
        }
        collectBatch(run, std::move(batch));
    });
}

void ConversationExportManager::collectBatch(std::shared_ptr<Run> run, std::vector<ConversationMessage> batch) {
    ++run->passes;
    int fresh = 0;
    for (const auto& message : batch) {
        // `insert` reports whether the key was new, so messages already seen in earlier passes are
        // not counted.
        if (run->seen.insert(messageKey(message)).second) ++fresh;
    }
    log().debug("Visible messages: " + std::to_string(batch.size()) +
                ". New unique messages: " + std::to_string(fresh));
    // If pass 5 finds nothing new the flag is set and the page scrolls up again, and if pass 6
    // also finds nothing extraction ends. Any pass with something new in between resets the flag.
    if (fresh == 0) {
        log().debug(std::string("No new messages found. Attempt ") + (run->previousWasEmpty ? "2" : "1") + "/2");
        if (run->previousWasEmpty) {
            log().info("Reached the top of the chat or scroll is stuck. Stopping extraction.");
            return endExtraction(run);
        }
        run->previousWasEmpty = true;
    } else {
        run->batches.push_back(std::move(batch));
        setProgress("Extracting messages... (~" + std::to_string(run->seen.size()) + " unique found)");
        run->previousWasEmpty = false;
    }
    // A hard cap on passes, so a page that keeps producing new keys cannot scroll forever.
    if (run->passes >= maximumPasses) {
        log().warning("Stopping extraction after " + std::to_string(run->passes) + " passes");
        return endExtraction(run);
    }
    runScript(run, ConversationPage::Script::scrollToTop, [this, run, fresh](ConversationPage::Answer answer) {
        if (answer.error) return fail(run, *answer.error);
        log().debug("Scroll up result: " + answer.value.dump());
        // A pass that found new messages allows up to 1500 ms for the next ones to appear; an
        // empty pass allows 1000 ms.
        const auto limit = fresh > 0 ? 1500ms : 1000ms;
        // Until the page has shown how long it takes to bring older messages, each step up gives
        // it the whole pause, as a slow page or a busy machine may need it. So does the look that
        // decides the end: after one empty look, a second one ends the export, and a page slowed
        // by a busy machine must not lose the rest of its conversation to a short wait.
        const bool firstLook = run->slowestChange == 0ms;
        const bool decidesTheEnd = run->previousWasEmpty;
        settle(run, limit, firstLook || decidesTheEnd ? limit : idleAfterScroll(run, limit),
               [this, run] { readBatch(run); });
    });
}

// The batches are dropped once merged; `allMessages_` holds the result from here on.
void ConversationExportManager::endExtraction(std::shared_ptr<Run> run) {
    log().info("Deduplicating and reversing " + std::to_string(run->batches.size()) + " batches");
    allMessages_ = deduplicateBatches(run->batches);
    run->batches.clear();
    log().info("Extraction complete: " + std::to_string(allMessages_.size()) + " unique messages");
    extractTitle(run);
}

void ConversationExportManager::extractTitle(std::shared_ptr<Run> run) {
    runScript(run, ConversationPage::Script::conversationTitle, [this, run](ConversationPage::Answer answer) {
        if (answer.error) return fail(run, *answer.error);
        std::string title;
        // A title that is not a string, or an empty one, becomes "Conversation".
        if (answer.value.is_string()) title = answer.value.get<std::string>();
        conversationTitle_ = title.empty() ? "Conversation" : title;
        log().info("Extracted title (" + std::to_string(conversationTitle_.size()) + " bytes)");
        // Images are downloaded only for a PDF export that includes them. Every other export goes
        // straight to the save dialog.
        if (run->includeImages && run->format == ExportFormat::pdf) {
            downloadImages(run);
        } else {
            save(run);
        }
    });
}

void ConversationExportManager::downloadImages(std::shared_ptr<Run> run) {
    setProgress("Downloading images...");
    log().info("Starting image downloads");
    try {
        // A folder that cannot be created ends the run.
        run->exportFolder = imageDownloadManager_.createExportFolder();
    } catch (...) {
        return fail(run, describeError(std::current_exception()));
    }
    std::weak_ptr<char> alive = lifetime_.token();
    imageDownloadManager_.downloadImages(
        allMessages_, run->exportFolder,
        [this, alive, run](std::vector<ConversationMessage> messages, int failedCount) {
            if (!alive.lock() || !current(run)) return;
            // The downloader's copy of the messages replaces the current ones. Its images are
            // counted for the log.
            allMessages_ = std::move(messages);
            run->failedImages = failedCount;
            int kept = 0;
            for (const auto& message : allMessages_)
                kept += message.images ? static_cast<int>(message.images->size()) : 0;
            log().info("Downloaded " + std::to_string(kept) + " images to " + run->exportFolder.string());
            save(run);
        });
}

void ConversationExportManager::save(std::shared_ptr<Run> run) {
    // With nothing to export, the run ends with a toast and no dialog is shown.
    if (allMessages_.empty()) {
        log().info("No messages found to export");
        toast("No messages found");
        return finish(run);
    }
    run->strategy = services_.makeStrategy(run->format, run->style);
    // A format without a strategy ends the run as a failure.
    if (!run->strategy) return fail(run, "this format cannot be written");
    setProgress("Saving file...");
    log().info("Showing save dialog with " + std::to_string(allMessages_.size()) + " messages");

    ExportSaveRequest request;
    request.title = "Export Conversation";
    request.message = "Choose where to save your conversation";
    request.fileExtension = run->strategy->fileExtension();
    request.contentType = run->strategy->contentType();
    request.proposedName =
        proposedFileName(conversationTitle_, request.fileExtension, std::chrono::system_clock::now());
    std::weak_ptr<char> alive = lifetime_.token();
    services_.savePanel->chooseDestination(request, [this, alive, run](ExportSaveAnswer answer) {
        if (!alive.lock() || !current(run)) return;
        // A dialog failure ends the run as an error, while a dismissed dialog (no destination)
        // ends it quietly.
        if (answer.failure) return fail(run, *answer.failure);
        if (!answer.destination) {
            log().info("Export cancelled by user");
            return finish(run);
        }
        write(run, *answer.destination);
    });
}

void ConversationExportManager::write(std::shared_ptr<Run> run, std::filesystem::path destination) {
    std::weak_ptr<char> alive = lifetime_.token();
    // The strategy's result and the timeout race. The first one to arrive sets this flag, and the
    // other is then ignored.
    auto settled = std::make_shared<bool>(false);
    auto written = [this, alive, run, settled, destination](std::optional<std::string> error) {
        if (!alive.lock() || !current(run) || *settled) return;
        *settled = true;
        if (error) {
            log().error("Failed to save file: " + *error);
            toast("Failed to save file");
            return finish(run);
        }
        services_.savePanel->destinationWritten(destination);
        log().info("Conversation saved as " + LogText::savedFile(destination));
        log().info("Conversation export completed successfully");
        std::string title = "Exported " + std::to_string(allMessages_.size()) + " messages";
        // Names the number of images that failed: "1 image" alone, more than one with the plural.
        if (run->failedImages == 1) title += " (1 image could not be downloaded)";
        if (run->failedImages > 1)
            title += " (" + std::to_string(run->failedImages) + " images could not be downloaded)";
        auto reveal = services_.revealFile;
        std::weak_ptr<ToastManager> toasts = toastManager_;
        // The toast's action reveals the file, and a failure to reveal it shows a failure toast if
        // the toast manager still exists.
        toast(title, std::string("Show in Files"), [reveal, destination, toasts] {
            if (!reveal) return;
            reveal(destination, [toasts](const std::string& message) {
                if (auto manager = toasts.lock()) manager->showFailure(message);
            });
        });
        finish(run);
    };
    // Reports a timeout through the same callback, so a writer that never answers still ends the
    // run.
    wait(run, writeTimeout, [written] { written(std::string("the file was not written within the time allowed")); });
    run->strategy->exportMessages(allMessages_, conversationTitle_, destination, written);
}

// Answers false when no run is in progress.
bool ConversationExportManager::cancel() {
    if (!run_) return false;
    log().info("[ExportManager] Export cancelled by user");
    toast("Export cancelled");
    finish(run_);
    return true;
}

void ConversationExportManager::fail(std::shared_ptr<Run> run, const std::string& description) {
    log().error("[ExportManager] Export failed: " + description);
    toast("Export failed: " + description);
    finish(run);
}

void ConversationExportManager::restoreScroll(const std::shared_ptr<Run>& run) {
    // Skipped when the position could not be read at the start or the page is gone.
    if (!run->scrollPosition.is_object() || !page_->isAvailable()) return;
    page_->restoreScroll(run->scrollPosition, [](ConversationPage::Answer answer) {
        if (answer.error) log().debug("Scroll position not restored: " + *answer.error);
    });
}

void ConversationExportManager::finish(std::shared_ptr<Run> run) {
    // A stale or repeated call does nothing, so a `fail()` arriving after `cancel()` cannot end a
    // run twice.
    if (!current(run)) return;
    // Cleared first, so that callbacks still in flight see their run as no longer current.
    run_.reset();
    // A save dialog still open for the run closes with it.
    if (services_.savePanel) services_.savePanel->dismiss();
    restoreScroll(run);
    // Abandons downloads and a writer still at work (its temporary file goes with it), then
    // removes the images.
    imageDownloadManager_.cancel();
    run->strategy.reset();
    ImageDownloadManager::removeExportFolder(run->exportFolder);
    log().info("[ExportManager] Setting isExporting = false");
    isExporting_ = false;
    setProgress("");
    log().info(std::string("[ExportManager] Export process completed. isExporting: ") + text(isExporting_));
    // Moved out so that the callback runs exactly once.
    if (auto done = std::move(run->done)) done();
}

std::string ConversationExportManager::messageKey(const ConversationMessage& message) {
    // A message with a page identity is keyed by identity and user. Without one it is keyed by
    // user and text, so two identical "ok" messages from the same user without an identity count
    // as one.
    if (!message.pageIdentity.empty()) return "id:" + message.pageIdentity + ":" + message.user;
    return message.user + ":" + message.text;
}

std::vector<ConversationMessage> ConversationExportManager::deduplicateBatches(
    const std::vector<std::vector<ConversationMessage>>& batches) {
    std::set<std::string> kept;
    std::vector<ConversationMessage> result;
    // Batches were read from the bottom up, so walking them in reverse gives a top-down order.
    // Batches [[C,D],[A,B,C]] give A, B, C, D, and the first occurrence of each key is the one
    // kept.
    for (auto batch = batches.rbegin(); batch != batches.rend(); ++batch) {
        for (const auto& message : *batch) {
            if (kept.insert(messageKey(message)).second) result.push_back(message);
        }
    }
    return result;
}

std::string ConversationExportManager::proposedFileName(const std::string& title, const std::string& extension,
                                                        std::chrono::system_clock::time_point now) {
    std::string name;
    // The title is cut to 200 bytes before any character is replaced. Every replacement is a
    // single byte, so the length does not change.
    for (char c : cutUTF8(title, 200)) {
        switch (c) {
            case '/':
            case '\\':
            case '?':
            case '%':
            case '*':
            case '|':
            case '"':
            case '<':
            case '>':
            // Characters that file systems or shells treat specially become '_'. "Plan: A/B"
            // becomes "Plan_ A_B".
            case ':': name += '_'; break;
            // Control characters below 0x20 become spaces, and every other byte, including the
            // bytes of UTF-8 characters, is kept as it is.
            default: name += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
        }
    }
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // Local time, so the stamp matches the user's clock.
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    // The result has the form "<title>_<year-month-day-hourminutesecond>.<extension>".
    return name + "_" + stamp + "." + extension;
}

}  // namespace tavrin
