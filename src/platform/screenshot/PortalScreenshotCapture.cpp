/*
 * Takes an interactive screenshot through the desktop portal and puts the resulting image on the
 * clipboard. The constructor creates a portal only when a session bus answers. capture hands a
 * heap Request to the portal call, and the static finished callback later owns and frees it. A
 * user cancel is reported as cancelled; other portal errors go to fallBack, which uses the
 * fallback capturer when there is one.
 */
#include "platform/screenshot/PortalScreenshotCapture.hpp"

#include <gdk/gdk.h>
#include <libportal/portal.h>

#include "platform/screenshot/RegionToolScreenshotCapture.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

// alive is a weak token from lifetime_; finished checks it before using owner.
struct PortalScreenshotCapture::Request {
    PortalScreenshotCapture* owner;
    std::weak_ptr<char> alive;
    Completion done;
};

PortalScreenshotCapture::PortalScreenshotCapture(std::unique_ptr<ScreenshotCapture> fallback)
    : fallback_(std::move(fallback)) {
    // Without a session bus there is no portal to ask.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // The bus connection is only a probe and is released at once.
    if (bus) {
        g_object_unref(bus);
        portal_ = xdp_portal_new();
    } else {
        Logger::screenshot().warning("Desktop portal unavailable: no session bus");
    }
}

PortalScreenshotCapture::~PortalScreenshotCapture() {
    if (portal_) g_object_unref(portal_);
}

std::unique_ptr<ScreenshotCapture> PortalScreenshotCapture::makeDefault() {
    return std::make_unique<PortalScreenshotCapture>(std::make_unique<RegionToolScreenshotCapture>());
}

void PortalScreenshotCapture::fallBack(Completion done, const std::string& reason) {
    if (fallback_) {
        Logger::screenshot().info("Portal screenshot unavailable (" + reason + "), using a region tool");
        fallback_->capture(std::move(done));
        return;
    }
    done(Outcome::failed, reason);
}

void PortalScreenshotCapture::capture(Completion done) {
    if (!portal_) {
        // Deferred to the main queue so the completion never runs inside capture, just as with the
        // portal path.
        MainQueue::async(lifetime_.wrap([this, done] { fallBack(done, "no desktop portal"); }));
        return;
    }
    auto* request = new Request{this, lifetime_.token(), std::move(done)};
    xdp_portal_take_screenshot(portal_, nullptr, XDP_SCREENSHOT_FLAG_INTERACTIVE, nullptr,
                               reinterpret_cast<GAsyncReadyCallback>(&PortalScreenshotCapture::finished), request);
}

void PortalScreenshotCapture::finished(void* source, void* result, void* data) {
    // Taking ownership here frees the request on every return path below.
    std::unique_ptr<Request> request(static_cast<Request*>(data));
    GError* error = nullptr;
    char* uri = xdp_portal_take_screenshot_finish(XDP_PORTAL(source), G_ASYNC_RESULT(result), &error);
    // When the capture object is gone, the result is released and done is never called.
    if (!request->alive.lock()) {
        g_free(uri);
        g_clear_error(&error);
        return;
    }
    if (!uri) {
        // Only a cancelled error counts as the user's cancel; any other error, or none, goes to
        // the fallback.
        bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        std::string reason = error ? error->message : "no screenshot";
        g_clear_error(&error);
        if (cancelled) {
            request->done(Outcome::cancelled, reason);
        } else {
            request->owner->fallBack(std::move(request->done), reason);
        }
        return;
    }

    GFile* file = g_file_new_for_uri(uri);
    g_free(uri);
    GdkTexture* texture = gdk_texture_new_from_file(file, &error);
    g_object_unref(file);
    if (!texture) {
        std::string reason = std::string("could not read the screenshot: ") + (error ? error->message : "");
        g_clear_error(&error);
        request->done(Outcome::failed, reason);
        return;
    }
    GdkDisplay* display = gdk_display_get_default();
    // Without a default display there is no clipboard to receive the image, so the texture is
    // released and the capture fails.
    if (!display) {
        g_object_unref(texture);
        request->done(Outcome::failed, "no display for the clipboard");
        return;
    }
    gdk_clipboard_set_texture(gdk_display_get_clipboard(display), texture);
    g_object_unref(texture);
    request->done(Outcome::captured, {});
}

}  // namespace tavrin
