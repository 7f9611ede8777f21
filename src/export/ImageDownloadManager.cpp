/*
 * Fetches a conversation's images one at a time through an ImageFetcher. Each accepted body is
 * written to a uniquely named file in a per-export folder, and each message's image list is
 * rewritten to the kept images with their local paths. A shared Download record carries the
 * cursor, kept images, byte total and failure count. next() advances it, and each fetch answer or
 * deadline expiry schedules next() again on the main queue. Two deadlines, one per image and one
 * for the whole run, call expire(). The fetchNumber counter and the current_ pointer silence
 * answers, timers and queued steps that belong to a cancelled or replaced run.
 */
#include "export/ImageDownloadManager.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include "export/ExportError.hpp"
#include "core/LogText.hpp"
#include "export/ExportFileWriter.hpp"

namespace tavrin {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The random UUID text is copied out of the GLib buffer and freed, then uppercased for use in
// folder and file names.
std::string newUUID() {
    gchar* uuid = g_uuid_string_random();
    std::string text = uuid;
    g_free(uuid);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The path of an address: without scheme, host, query and fragment.
std::string_view addressPath(std::string_view url) {
    auto scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
        auto slash = url.find('/');
        url = slash == std::string_view::npos ? std::string_view{} : url.substr(slash);
    }
    // Next it cuts at the first '?' or '#', giving '/a/b.png'. Text without '://' is treated as a
    // path already.
    auto end = url.find_first_of("?#");
    return end == std::string_view::npos ? url : url.substr(0, end);
}

bool writeNewFile(const std::filesystem::path& file, const std::string& bytes) {
    // With O_EXCL the open fails if anything, including a symlink, already exists at the path, so
    // nothing is overwritten. Mode 0600 keeps the image readable only by its owner.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    // Loops because write may accept fewer bytes than asked. EINTR retries the same remainder.
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    // A failing close also counts as a failed write.
    return ::close(fd) == 0;
}

}  // namespace

struct ImageDownloadManager::Download {
    std::vector<ConversationMessage> messages;
    std::filesystem::path folder;
    Done done;
    // Index of the message being worked on.
    std::size_t message = 0;
    // Index of the next image in that message; it already points past the image being fetched.
    std::size_t image = 0;
    // The current message's images that were written to disk; they move into the message when it
    // closes.
    std::vector<MessageImage> kept;
    // Bytes written across the whole run, checked against maximumExportBytes_.
    std::size_t totalBytes = 0;
    int failed = 0;
    // Which fetch an answer belongs to: one that comes after its deadline is ignored.
    int fetchNumber = 0;
    // Set when the whole-run deadline fires. From then on each remaining image is counted as
    // failed without being fetched.
    bool phaseOver = false;
    ScheduledTask imageDeadline;
    ScheduledTask phaseDeadline;
};

ImageDownloadManager::ImageDownloadManager(std::shared_ptr<ImageFetcher> fetcher, std::size_t maximumImageBytes,
                                           std::size_t maximumExportBytes)
    : ImageDownloadManager(std::move(fetcher), maximumImageBytes, maximumExportBytes, Deadlines{}) {}

ImageDownloadManager::ImageDownloadManager(std::shared_ptr<ImageFetcher> fetcher, std::size_t maximumImageBytes,
                                           std::size_t maximumExportBytes, Deadlines deadlines)
    : fetcher_(std::move(fetcher)),
      maximumImageBytes_(maximumImageBytes),
      maximumExportBytes_(maximumExportBytes),
      deadlines_(deadlines) {}

// mkdir with 0700 fails rather than reuse an existing path. errno is read for the message right
// after the call.
std::filesystem::path ImageDownloadManager::createExportFolder() const {
    std::filesystem::path folder = std::filesystem::path(g_get_tmp_dir()) / ("tavrin-export-" + newUUID());
    if (::mkdir(folder.c_str(), 0700) != 0) {
        throw ExportError("Cannot create the image folder " + folder.string() + ": " + std::strerror(errno));
    }
    return folder;
}

void ImageDownloadManager::removeExportFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    // An empty path is skipped. Errors land in `ignored` instead of throwing.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

std::string ImageDownloadManager::fileExtensionForImage(std::string_view url,
                                                        const std::optional<std::string>& mimeType) {
    std::string_view path = addressPath(url);
    auto slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos) {
        std::string extension = lower(name.substr(dot + 1));
        for (const char* known : {"jpg", "jpeg", "png", "gif", "webp", "svg", "bmp"}) {
            if (extension == known) return extension;
        }
    }
    // With no MIME type, or an unlisted one such as image/jpeg, the answer is 'jpg'.
    if (!mimeType) return "jpg";
    std::string type = lower(*mimeType);
    if (type == "image/png") return "png";
    if (type == "image/gif") return "gif";
    if (type == "image/webp") return "webp";
    if (type == "image/svg+xml") return "svg";
    if (type == "image/bmp") return "bmp";
    return "jpg";
}

void ImageDownloadManager::downloadImages(std::vector<ConversationMessage> messages,
                                          const std::filesystem::path& folder, Done done) {
    // Starting a download replaces current_, so the callbacks of an earlier run find they are no
    // longer current and stop.
    auto download = std::make_shared<Download>();
    download->messages = std::move(messages);
    download->folder = folder;
    download->done = std::move(done);
    current_ = download;
    std::weak_ptr<Download> weak = download;
    // The whole-run deadline holds only a weak pointer, so the timer does not keep the Download
    // alive after it ends.
    download->phaseDeadline.schedule(deadlines_.all, lifetime_.wrap([this, weak]() {
        if (auto running = weak.lock()) expire(running, true);
    }));
    next(download);
}

void ImageDownloadManager::cancel() {
    // Taking the run out of current_ first makes the current_ check in every pending callback
    // fail.
    auto download = std::move(current_);
    current_.reset();
    if (!download) return;
    logger_.info("Image downloads cancelled");
    // An answer that still comes belongs to no image, and no deadline is left to fire.
    ++download->fetchNumber;
    download->imageDeadline.cancel();
    download->phaseDeadline.cancel();
    // `done` is released as well, freeing whatever it captured.
    download->done = nullptr;
    fetcher_->cancelAll();
}

void ImageDownloadManager::expire(const std::shared_ptr<Download>& download, bool wholePhase) {
    // A deadline for a run that was cancelled or replaced does nothing.
    if (current_ != download) return;
    logger_.warning(wholePhase ? "The image downloads ran past their deadline; the images left are left out"
                               : "An image download ran past its deadline; it is left out");
    // The answer of the abandoned fetch, should one still come, belongs to no image.
    ++download->fetchNumber;
    fetcher_->cancelAll();
    // The image in flight counts as one failure. After a whole-run expiry, next() counts each
    // remaining image too.
    ++download->failed;
    if (wholePhase) download->phaseOver = true;
    download->imageDeadline.cancel();
    // next() runs later from the main queue, not inside the timer callback. The weak token and the
    // current_ check drop it if the manager was destroyed or the run ended in the meantime.
    MainQueue::async([this, alive = std::weak_ptr<char>(lifetime_.token()), download] {
        if (alive.lock() && current_ == download) next(download);
    });
}

void ImageDownloadManager::next(std::shared_ptr<Download> download) {
    // A cancelled run goes no further.
    if (current_ != download) return;
    auto& messages = download->messages;
    // Skip to the next image, closing each message whose images are all handled.
    while (download->message < messages.size()) {
        auto& message = messages[download->message];
        if (message.images && download->image < message.images->size()) break;
        if (message.images) {
            if (download->kept.empty()) {
                message.images.reset();
            } else {
                message.images = std::move(download->kept);
            }
            // clear() leaves the moved-from vector certainly empty for the next message.
            download->kept.clear();
        }
        ++download->message;
        download->image = 0;
    }
    // All messages are done. The deadlines stop, the run stops being current, and `done` is moved
    // out before it is called, so it runs at most once even if it starts another download.
    if (download->message >= messages.size()) {
        download->imageDeadline.cancel();
        download->phaseDeadline.cancel();
        if (current_ == download) current_.reset();
        auto done = std::move(download->done);
        if (done) done(std::move(download->messages), download->failed);
        return;
    }

    // A copy, so the fetch callback can capture the image by value.
    const MessageImage image = (*messages[download->message].images)[download->image];
    // The cursor moves before the fetch, so the next call to next() resumes after this image
    // whatever the fetch's outcome.
    ++download->image;
    if (download->phaseOver) {
        // Past the whole phase's deadline: every image left is counted as failed, unfetched.
        ++download->failed;
        next(download);
        return;
    }
    // The budget left for the run, clamped at zero. Example: a 200 MiB limit with 195 MiB written
    // leaves 5 MiB, so this fetch may take at most min(20 MiB, 5 MiB) = 5 MiB.
    const std::size_t remaining = maximumExportBytes_ - std::min(maximumExportBytes_, download->totalBytes);
    if (remaining == 0) {
        logger_.warning("Failed to download image from " + LogText::address(image.url) + ": the export's image limit is reached");
        ++download->failed;
        next(download);
        return;
    }
    std::weak_ptr<char> alive = lifetime_.token();
    // Each fetch gets a new number. Its deadline and its answer act only while fetchNumber still
    // equals that number, so the increment in expire() or cancel() silences both.
    const int number = ++download->fetchNumber;
    std::weak_ptr<Download> weak = download;
    download->imageDeadline.schedule(deadlines_.image, lifetime_.wrap([this, weak, number]() {
        auto running = weak.lock();
        if (running && running->fetchNumber == number) expire(running, false);
    }));
    fetcher_->fetch(
        image.url, std::min(maximumImageBytes_, remaining),
        [this, alive, download, image, number](ImageFetchResult result) {
            // Ignores the answer if the manager is gone, if the fetch expired or was cancelled
            // (its number changed), or if the run was replaced.
            if (!alive.lock() || download->fetchNumber != number || current_ != download) return;
            download->imageDeadline.cancel();
            if (!result.body) {
                logger_.warning("Failed to download image from " + LogText::address(image.url) + ": " + result.error);
                ++download->failed;
            } else if (lower(result.mimeType).rfind("image/", 0) != 0) {
                logger_.warning("Failed to download image from " + LogText::address(image.url) + ": not an image (" +
                                (result.mimeType.empty() ? "no type" : result.mimeType) + ")");
                ++download->failed;
            } else {
                // The file name is a new UUID plus an extension taken from the address or the
                // answer's type. The address's own file name is never used on disk.
                const std::string name =
                    newUUID() + "." + fileExtensionForImage(image.url, std::optional(result.mimeType));
                const auto file = download->folder / name;
                if (!writeNewFile(file, *result.body)) {
                    logger_.error("Error downloading image from " + LogText::address(image.url) + ": " + std::strerror(errno));
                    // Any partial file is removed before the failure is counted.
                    ExportFileWriter::discard(file);
                    ++download->failed;
                } else {
                    // Only bytes that were written count toward the export limit.
                    download->totalBytes += result.body->size();
                    download->kept.push_back({image.url, image.alt, file.string()});
                    logger_.info("Downloaded image: " + name + " (" + std::to_string(result.body->size()) + " bytes)");
                }
            }
            // The next fetch starts from the main loop, not from inside this answer.
            MainQueue::async([this, alive, download] {
                if (alive.lock() && current_ == download) next(download);
            });
        });
}

}  // namespace tavrin
