#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "core/MainQueue.hpp"
#include "export/ConversationMessage.hpp"
#include "export/ConversationPage.hpp"
#include "export/ExportFormat.hpp"
#include "export/ExportSavePanel.hpp"
#include "export/ExportStrategy.hpp"
#include "export/ExportTimer.hpp"
#include "export/ImageDownloadManager.hpp"
#include "export/PDFExportStyle.hpp"

namespace tavrin {

class ToastManager;

// One page's conversation export: scrolls the page to its end, collects the rendered messages
// while it scrolls up until nothing new shows, merges them in conversation order, downloads
// the images of a PDF export, asks where to save and hands the messages to the format's
// writer. Progress is published in isExporting/exportProgress, the outcome in toasts. Every
// path ends with the state reset, the page scrolled back to where the user had it, and `done`
// called. Main thread only.
//
// After each scroll it goes on as soon as the page's messages have settled, not after a fixed
// pause: a change counts as done after a short quiet spell. A scroll that brings nothing is
// given one and a half times the slowest change seen so far (at least `settleIdleFloor`), and
// the loop looks twice before it stops; a step up before the page has shown how
// fast it answers, and the second empty look that would stop it, are given the whole pause. The pauses of 1 s
// after the bottom scroll and after an upward step that found nothing, and 1.5 s after one
// that found messages, stay the longest the export waits.
class ConversationExportManager {
public:
    using StrategyFactory = std::function<std::unique_ptr<ExportStrategy>(ExportFormat, const PDFExportStyle&)>;

    // What an export uses besides its page: the waits, the save dialog, the image fetcher,
    // the format writers and the file manager.
    struct Services {
        std::shared_ptr<ExportTimer> timer;
        std::shared_ptr<ExportSavePanel> savePanel;
        std::shared_ptr<ImageFetcher> imageFetcher;
        StrategyFactory makeStrategy;
        // Shows the written file in the file manager; `failed` hears why it could not.
        std::function<void(const std::filesystem::path&, std::function<void(const std::string& message)> failed)>
            revealFile;
    };

    ConversationExportManager(std::shared_ptr<ConversationPage> page, std::shared_ptr<ToastManager> toastManager,
                              Services services);
    ~ConversationExportManager();
    ConversationExportManager(const ConversationExportManager&) = delete;
    ConversationExportManager& operator=(const ConversationExportManager&) = delete;

    bool isExporting() const { return isExporting_; }
    const std::string& exportProgress() const { return exportProgress_; }
    sigc::signal<void()>& signalStateChanged() { return stateChanged_; }

    // Runs one export; `done` runs once when it has ended, whatever the outcome. The caller
    // starts one export at a time.
    void exportConversation(ExportFormat format, const PDFExportStyle& style, bool includeImages,
                            std::function<void()> done);

    // Stops the running export wherever it is: nothing more is scrolled, read or downloaded, a
    // file being written is abandoned with its temporary file, nothing reaches the chosen
    // destination, and the user is told "Export cancelled". `done` runs as for any other end.
    // False when no export runs.
    bool cancel();

    const std::vector<ConversationMessage>& allMessages() const { return allMessages_; }
    const std::string& conversationTitle() const { return conversationTitle_; }

    // The extraction gives up after this many batches (a page that keeps bringing messages).
    int maximumPasses = 2000;
    // A change of the messages is done once nothing more changed for this long.
    std::chrono::milliseconds settleQuiet{25};
    // The least time a scroll is given to bring something before it counts as bringing nothing.
    std::chrono::milliseconds settleIdleFloor{250};
    // A writer that neither finishes nor fails within this time ends the export.
    std::chrono::milliseconds writeTimeout{60000};

    // Merges the batches (collected bottom up) into conversation order, each message once.
    static std::vector<ConversationMessage> deduplicateBatches(
        const std::vector<std::vector<ConversationMessage>>& batches);
    // What tells one message from another: the page identity when there is one, else the
    // sender and the whole text.
    static std::string messageKey(const ConversationMessage& message);
    // "<title with / \ ? % * | " < > : as _>_<yyyy-MM-dd-HHmmss>.<extension>" in local time.
    static std::string proposedFileName(const std::string& title, const std::string& extension,
                                        std::chrono::system_clock::time_point now);

private:
    struct Run;

    bool current(const std::shared_ptr<Run>& run) const;
    void setProgress(const std::string& text);
    void scrollToBottom(std::shared_ptr<Run> run);
    // Waits until the page's messages settle, `limit` at the longest; `idle` without any change.
    void settle(const std::shared_ptr<Run>& run, std::chrono::milliseconds limit, std::chrono::milliseconds idle,
                std::function<void()> then);
    // How long a scroll may take to bring something: one and a half times the slowest change so
    // far and a margin, at least `settleIdleFloor`, at most `limit`.
    std::chrono::milliseconds idleAfterScroll(const std::shared_ptr<Run>& run, std::chrono::milliseconds limit) const;
    void restoreScroll(const std::shared_ptr<Run>& run);
    void readBatch(std::shared_ptr<Run> run);
    void collectBatch(std::shared_ptr<Run> run, std::vector<ConversationMessage> batch);
    void endExtraction(std::shared_ptr<Run> run);
    void extractTitle(std::shared_ptr<Run> run);
    void downloadImages(std::shared_ptr<Run> run);
    void save(std::shared_ptr<Run> run);
    void write(std::shared_ptr<Run> run, std::filesystem::path destination);
    void fail(std::shared_ptr<Run> run, const std::string& description);
    void finish(std::shared_ptr<Run> run);
    void toast(const std::string& title, std::optional<std::string> actionLabel = std::nullopt,
               std::function<void()> action = {});
    // Runs a page script for `run`; answers only while the run is current.
    void runScript(const std::shared_ptr<Run>& run, ConversationPage::Script script,
                   std::function<void(ConversationPage::Answer)> then);
    void wait(const std::shared_ptr<Run>& run, std::chrono::milliseconds delay, std::function<void()> then);

    std::shared_ptr<ConversationPage> page_;
    std::shared_ptr<ToastManager> toastManager_;
    Services services_;
    ImageDownloadManager imageDownloadManager_;
    bool isExporting_ = false;
    std::string exportProgress_;
    std::vector<ConversationMessage> allMessages_;
    std::string conversationTitle_ = "Conversation";
    std::shared_ptr<Run> run_;
    sigc::signal<void()> stateChanged_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
