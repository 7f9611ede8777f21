#include "platform/graphics/RendererChoice.hpp"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tavrin {

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

bool truthy(const std::optional<std::string>& value) {
    return value && *value != "0" && *value != "false" && *value != "no";
}

// Whether GTK draws through Wayland: a Wayland session, unless the user asked for X11.
bool drawsThroughWayland() {
    const auto backend = environment("GDK_BACKEND");
    return environment("WAYLAND_DISPLAY") && (!backend || backend->rfind("x11", 0) != 0);
}

// Mesa on X11 renders on the GPU through DRI3 (or DRI2); NVIDIA's own driver through its GLX.
// Without any of them Mesa falls back to its software rasteriser.
std::optional<bool> x11DirectRendering() {
    if (!environment("DISPLAY")) return std::nullopt;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    bool direct = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        if (XQueryExtension(display, extension, &opcode, &event, &error)) direct = true;
    }
    XCloseDisplay(display);
    return direct;
}

}  // namespace

bool RendererChoice::offersRenderNode(const std::filesystem::path& driFolder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(driFolder, error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

bool RendererChoice::isSoftwareRenderer(const std::string& glRenderer) {
    return glRenderer.find("llvmpipe") != std::string::npos || glRenderer.find("softpipe") != std::string::npos;
}

std::optional<std::string> RendererChoice::chooseFor(const Facts& facts) {
    if (facts.userRenderer) return std::nullopt;
    if (facts.softwareForced || facts.directRendering == false) return std::string("cairo");
    return std::nullopt;
}

std::optional<std::string> RendererChoice::gdkDebugFor(const Facts& facts) {
    if (facts.userDebug || chooseFor(facts) != "cairo") return std::nullopt;
    return std::string("gl-disable");
}

bool RendererChoice::webKitCompositingOffFor(const Facts& facts) { return gdkDebugFor(facts).has_value(); }

RendererChoice::Facts RendererChoice::readFacts() {
    Facts facts;
    facts.userRenderer = environment("GSK_RENDERER");
    facts.userDebug = environment("GDK_DEBUG");
    const auto gallium = environment("GALLIUM_DRIVER");
    facts.softwareForced = truthy(environment("LIBGL_ALWAYS_SOFTWARE")) || (gallium && isSoftwareRenderer(*gallium));
    if (!facts.userRenderer && !facts.softwareForced) {
        // On a Wayland session GTK draws through Wayland, whatever Xwayland offers: Mesa's EGL
        // renders on a GPU through a DRM render node, and without one on its software rasteriser.
        facts.directRendering =
            drawsThroughWayland() ? std::optional<bool>(offersRenderNode("/dev/dri")) : x11DirectRendering();
    }
    return facts;
}

std::string RendererChoice::applyBeforeGtkStarts() {
    const Facts facts = readFacts();
    if (facts.userRenderer) return "Renderer: GSK_RENDERER=" + *facts.userRenderer + ", as set by the user";
    const auto chosen = chooseFor(facts);
    if (!chosen) return "Renderer: GL (GTK's own choice)";
    setenv("GSK_RENDERER", chosen->c_str(), 1);
    const auto debug = gdkDebugFor(facts);
    if (debug) setenv("GDK_DEBUG", debug->c_str(), 1);
    // A value the user gave it stays.
    if (webKitCompositingOffFor(facts)) setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    return "Renderer: " + *chosen + ", GL would run on the software rasteriser" +
           (facts.softwareForced ? " (forced by the environment)" : " (the display offers no direct rendering)") +
           (debug ? "; GL not loaded" : "");
}

}  // namespace tavrin
