#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {

// Where GL would run on Mesa's software rasteriser (llvmpipe, softpipe: a display with no GPU,
// such as a virtual or remote X server), GL costs memory and time in the program and in WebKit's
// processes and draws nothing faster; there GTK's cairo renderer is chosen, and WebKit follows
// it (WebViewHost turns WebKit's hardware acceleration off). GDK is then told not to load GL at
// all (GDK_DEBUG=gl-disable): nothing draws with it, and loading it costs launch time and memory.
// WebKit is told as well (WEBKIT_DISABLE_COMPOSITING_MODE): it probes GDK's GL while it makes its
// first settings object, whatever policy they are given later, and warns on every launch when
// that probe fails.
// A real GPU keeps GL. Decided once, before GTK starts, because GTK reads its renderer from the
// environment (GSK_RENDERER, GDK_DEBUG); what the user set there always wins.
class RendererChoice {
public:
    // What the decision rests on.
    struct Facts {
        std::optional<std::string> userRenderer;  // GSK_RENDERER as the user set it
        std::optional<std::string> userDebug;     // GDK_DEBUG as the user set it
        bool softwareForced = false;              // LIBGL_ALWAYS_SOFTWARE, or GALLIUM_DRIVER=llvmpipe/softpipe
        // Whether GL can run on a GPU: on X11 the display offers direct rendering (DRI3, DRI2
        // or NVIDIA's GLX), on Wayland the machine has a DRM render node; none when the display
        // could not be asked.
        std::optional<bool> directRendering;
    };

    // Whether `driFolder` (/dev/dri) holds a DRM render node, through which Mesa's EGL renders
    // on a GPU. (On Wayland, GTK 4.8's GL renderer on the software rasteriser may also leave a
    // new window without its first frame, so the compositor never shows it.)
    static bool offersRenderNode(const std::filesystem::path& driFolder);
    // The GL renderer names of Mesa's software rasterisers.
    static bool isSoftwareRenderer(const std::string& glRenderer);

    // The renderer to put in GSK_RENDERER, or none to leave GTK's own choice.
    static std::optional<std::string> chooseFor(const Facts& facts);
    // What to put in GDK_DEBUG beside that renderer, or none to leave it as it is.
    static std::optional<std::string> gdkDebugFor(const Facts& facts);

    // Whether WebKit is to be told not to composite with GL (WEBKIT_DISABLE_COMPOSITING_MODE):
    // where GL is not loaded at all.
    static bool webKitCompositingOffFor(const Facts& facts);

    // Reads the environment and asks the X display (a connection of its own, closed again).
    static Facts readFacts();

    // Call first thing in main(), before any thread or GTK object exists: sets GSK_RENDERER to
    // the chosen renderer (and GDK_DEBUG with it). The choice and its reason, for the log.
    static std::string applyBeforeGtkStarts();
};

}  // namespace tavrin
