#pragma once

#include <chrono>
#include <memory>

#include "bridge/ScreenshotCapture.hpp"
#include "storage/ToastItem.hpp"

namespace tavrin {

class WebViewStore;

// An interactive screenshot dropped into the Gemini prompt: hides the page's window, lets the
// user capture a part of the screen to the clipboard, shows the window again, focuses the
// prompt and pastes with the page's paste command. A cancelled or failed capture pastes
// nothing; a failure is shown in the page's toasts. Main thread only.
class ScreenshotManager {
public:
    explicit ScreenshotManager(std::shared_ptr<ScreenshotCapture> capture);

    // The page that receives the screenshot; set and changed by the owner.
    std::shared_ptr<WebViewStore> webViewStore;

    // Returns at once; the capture, the re-show and the paste follow.
    void takeScreenshot();

    // The wait between focusing the prompt and pasting (tests shorten it).
    std::chrono::milliseconds pasteDelay{200};

    // How long the notice of a failed capture stays, in seconds.
    static constexpr double failureNoticeSeconds = ToastItem::failureSeconds;

private:
    std::shared_ptr<ScreenshotCapture> capture_;
};

}  // namespace tavrin
