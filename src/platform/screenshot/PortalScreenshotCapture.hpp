#pragma once

#include <memory>

#include "bridge/ScreenshotCapture.hpp"
#include "core/MainQueue.hpp"

typedef struct _XdpPortal XdpPortal;

namespace tavrin {

// The desktop portal's interactive Screenshot: the user picks the area in the desktop's own
// dialog, the portal hands back the image file, and the image is put on the clipboard. When
// the portal is missing or refuses for another reason than the user's cancel, the capture is
// handed to `fallback` (when given).
class PortalScreenshotCapture : public ScreenshotCapture {
public:
    explicit PortalScreenshotCapture(std::unique_ptr<ScreenshotCapture> fallback = nullptr);
    ~PortalScreenshotCapture() override;
    PortalScreenshotCapture(const PortalScreenshotCapture&) = delete;
    PortalScreenshotCapture& operator=(const PortalScreenshotCapture&) = delete;

    void capture(Completion done) override;

    // The portal first, then an installed region tool.
    static std::unique_ptr<ScreenshotCapture> makeDefault();

private:
    struct Request;
    static void finished(void* source, void* result, void* data);
    void fallBack(Completion done, const std::string& reason);

    XdpPortal* portal_ = nullptr;
    std::unique_ptr<ScreenshotCapture> fallback_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
