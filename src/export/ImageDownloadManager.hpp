#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Logger.hpp"
#include "core/MainQueue.hpp"
#include "export/ConversationMessage.hpp"
#include "export/ImageFetcher.hpp"

namespace tavrin {

// Downloads the images of a conversation exported as PDF, one after the other, into a private
// temporary folder (mode 0700) that the export removes when it ends. Only image bodies are
// kept, each image and the whole export are capped in size and in time (a server that sends
// a byte now and then never holds the export); images that fail are left out and counted.
class ImageDownloadManager {
public:
    static constexpr std::size_t defaultMaximumImageBytes = 20u << 20;
    static constexpr std::size_t defaultMaximumExportBytes = 200u << 20;
    struct Deadlines {
        std::chrono::milliseconds image{std::chrono::seconds(30)};
        std::chrono::milliseconds all{std::chrono::seconds(120)};
    };

    // The messages with the local paths of the kept images, and how many images failed.
    using Done = std::function<void(std::vector<ConversationMessage> messages, int failedCount)>;

    explicit ImageDownloadManager(std::shared_ptr<ImageFetcher> fetcher,
                                  std::size_t maximumImageBytes = defaultMaximumImageBytes,
                                  std::size_t maximumExportBytes = defaultMaximumExportBytes);
    ImageDownloadManager(std::shared_ptr<ImageFetcher> fetcher, std::size_t maximumImageBytes,
                         std::size_t maximumExportBytes, Deadlines deadlines);

    // A new "tavrin-export-<UUID>" folder in the temporary directory. Throws ExportError.
    std::filesystem::path createExportFolder() const;
    // Removes an export folder with its files; ignores failures.
    static void removeExportFolder(const std::filesystem::path& folder);

    // Downloads every image of `messages` into `folder`; `done` runs once on the main thread.
    // Destroying the manager abandons the downloads.
    void downloadImages(std::vector<ConversationMessage> messages, const std::filesystem::path& folder, Done done);
    // Stops the downloads under way: the fetch in flight is abandoned and `done` never runs.
    // The files already fetched stay in the folder, which belongs to the caller.
    void cancel();

    // The file extension for an image: the address's own when it is a known image extension,
    // else the one of its MIME type, else "jpg".
    static std::string fileExtensionForImage(std::string_view url, const std::optional<std::string>& mimeType);

private:
    struct Download;
    void next(std::shared_ptr<Download> download);
    // An image past its deadline, or the whole phase past its own: the fetch in flight is
    // abandoned and counted as failed.
    void expire(const std::shared_ptr<Download>& download, bool wholePhase);

    Logger logger_{"ImageDownloadManager"};
    std::shared_ptr<ImageFetcher> fetcher_;
    std::size_t maximumImageBytes_;
    std::size_t maximumExportBytes_;
    Deadlines deadlines_;
    std::shared_ptr<Download> current_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
