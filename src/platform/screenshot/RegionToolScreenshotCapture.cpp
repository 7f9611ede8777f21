/*
 * Runs the first installed region-screenshot tool from a candidate list and judges the result by
 * whether the clipboard changed while it ran. capture resolves the tool through PATH, connects a
 * clipboard watch, starts the process and waits for it asynchronously. A heap Wait carries the
 * completion, the change flag and the watch into the wait callback, which owns it, disconnects the
 * watch and reports captured, cancelled or failed.
 */
#include "platform/screenshot/RegionToolScreenshotCapture.hpp"

#include <memory>

#include <gdkmm/clipboard.h>
#include <gdkmm/display.h>
#include <gio/gio.h>
#include <glibmm/miscutils.h>

#include "core/Logger.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

// An empty list means the defaults, so the order below applies.
RegionToolScreenshotCapture::RegionToolScreenshotCapture(std::vector<CommandLine> candidates)
    : candidates_(candidates.empty() ? defaultCandidates() : std::move(candidates)) {}

std::vector<RegionToolScreenshotCapture::CommandLine> RegionToolScreenshotCapture::defaultCandidates() {
    return {
        {"gnome-screenshot", "--area", "--clipboard"},
        {"spectacle", "--region", "--background", "--nonotify", "--copy-image"},
        {"xfce4-screenshooter", "--region", "--clipboard"},
    };
}

// Candidates are tried in list order and empty ones skipped; example: with no gnome-screenshot but
// spectacle on PATH, the spectacle line is returned with its first word replaced by the full path.
std::optional<RegionToolScreenshotCapture::CommandLine> RegionToolScreenshotCapture::installedTool() const {
    for (const auto& candidate : candidates_) {
        if (candidate.empty()) continue;
        std::string path = Glib::find_program_in_path(candidate.front());
        if (path.empty()) continue;
        CommandLine line = candidate;
        line.front() = path;
        return line;
    }
    return std::nullopt;
}

void RegionToolScreenshotCapture::capture(Completion done) {
    auto tool = installedTool();
    if (!tool) {
        // Posted so done never runs inside capture.
        MainQueue::async([done] { done(Outcome::failed, "no interactive region tool is installed"); });
        return;
    }

    // Watches the clipboard while the tool runs.
    auto changed = std::make_shared<bool>(false);
    // Shared with the wait callback, which disconnects it; without a default display the
    // connection stays empty, changed stays false and a finished tool is reported as cancelled.
    auto watch = std::make_shared<sigc::connection>();
    if (auto display = Gdk::Display::get_default()) {
        *watch = display->get_clipboard()->signal_changed().connect([changed] { *changed = true; });
    }

    // The strings borrow from tool, which lives until capture returns.
    std::vector<const char*> argv;
    for (const auto& argument : *tool) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error);
    if (!process) {
        // The watch is dropped here because no wait callback will ever run to do it.
        watch->disconnect();
        std::string detail = "could not start " + tool->front() + ": " + (error ? error->message : "");
        g_clear_error(&error);
        MainQueue::async([done, detail] { done(Outcome::failed, detail); });
        return;
    }
    Logger::screenshot().info("Started region tool " + tool->front());

    struct Wait {
        Completion done;
        std::shared_ptr<bool> changed;
        std::shared_ptr<sigc::connection> watch;
    };
    // Owned by the wait callback, which frees it through unique_ptr.
    auto* wait = new Wait{std::move(done), changed, watch};
    g_subprocess_wait_check_async(
        process, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Wait> state(static_cast<Wait*>(data));
            // Disconnecting first keeps later clipboard changes from counting for this run.
            state->watch->disconnect();
            GError* waitError = nullptr;
            bool succeeded = g_subprocess_wait_check_finish(G_SUBPROCESS(source), result, &waitError);
            // Drops the reference that g_subprocess_newv returned.
            g_object_unref(source);
            if (!succeeded) {
                // The tools leave with a non-zero status when the selection is dismissed.
                std::string detail = waitError ? waitError->message : "the region tool failed";
                g_clear_error(&waitError);
                state->done(Outcome::cancelled, detail);
                return;
            }
            // Any clipboard change during the run counts, whichever program made it; a clean exit
            // with no change is reported as cancelled.
            if (*state->changed) {
                state->done(Outcome::captured, {});
            } else {
                state->done(Outcome::cancelled, "the region tool put nothing on the clipboard");
            }
        },
        wait);
}

}  // namespace tavrin
