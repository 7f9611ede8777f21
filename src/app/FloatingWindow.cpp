#include "app/FloatingWindow.hpp"

#include <sstream>

#include <gdkmm/surface.h>

#include "app/KeyboardAfterActivation.hpp"
#include "platform/x11/X11Window.hpp"
#include "core/AppConstants.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {

FloatingWindow::FloatingWindow(UserDefaults* defaults) : defaults_(defaults) {
    set_title("Tavrin");
    set_size_request(popoverWidth, popoverHeight);
    set_hide_on_close(true);
    lastFrame_ = savedFrame();
    if (lastFrame_) {
        set_default_size(std::max(lastFrame_->width, popoverWidth), std::max(lastFrame_->height, popoverHeight));
    } else {
        set_default_size(floatingWindowWidth, floatingWindowHeight);
    }
    signal_map().connect([this]() { placeOnMap(); });
    signal_realize().connect([this]() { followSizing(); });
    property_is_active().signal_changed().connect([this]() {
        if (is_active()) activatedOnce_ = true;
    });
    signal_close_request().connect(
        [this]() {
            saveFrame();
            return false;
        },
        false);
    property_default_width().signal_changed().connect([this]() { saveFrame(); });
    property_default_height().signal_changed().connect([this]() { saveFrame(); });
}

std::shared_ptr<void> FloatingWindow::keepWhileAskingOutside() {
    ++*outsideQuestions_;
    return std::shared_ptr<void>(outsideQuestions_.get(), [count = outsideQuestions_](void*) { --*count; });
}

UserDefaults& FloatingWindow::defaults() const { return defaults_ ? *defaults_ : UserDefaults::standard(); }

std::optional<FloatingWindow::Frame> FloatingWindow::parseFrame(const std::string& text) {
    std::istringstream in(text);
    Frame frame;
    if (!(in >> frame.x >> frame.y >> frame.width >> frame.height)) return std::nullopt;
    if (frame.width <= 0 || frame.height <= 0) return std::nullopt;
    return frame;
}

std::optional<FloatingWindow::Frame> FloatingWindow::savedFrame() const {
    if (!defaults().contains(frameDefaultsKey)) return std::nullopt;
    return parseFrame(defaults().stringForKey(frameDefaultsKey));
}

void FloatingWindow::followSizing() {
    // An X11 window manager does not wait for the window's first frame to give it the keyboard,
    // and GTK 4.8 does not always say an X11 window is active.
    if (X11Window::isX11(*this)) return;
    auto surface = get_surface();
    if (!surface) return;
    surface->signal_layout().connect(sigc::mem_fun(*this, &FloatingWindow::laidOut));
    surface->signal_enter_monitor().connect([this](const Glib::RefPtr<Gdk::Monitor>&) {
        onAnOutput_ = true;
        settleIfArrived();
    });
}

void FloatingWindow::laidOut(int width, int height) {
    if (sizingSettled_) return;
    const std::pair size{width, height};
    if (!firstSize_) {
        firstSize_ = size;
    } else {
        laidOutAgain_ = true;
        // Sized again as it came on screen: a tiling display (sway) fits each new window into
        // its layout once it has drawn its first frame.
        if (size != *firstSize_) sizedByTheDisplay_ = true;
    }
    settleIfArrived();
}

void FloatingWindow::settleIfArrived() {
    // The display makes the window active before its fitted size, with it (sway, when the seat
    // has a keyboard, tells both in one configure) or after it, and puts it on an output once
    // it is drawn at the size it fitted it to: the window has arrived once it is on an output
    // and active, and has been laid out again since its first frame, in whichever order.
    if (laidOutAgain_ && activatedOnce_ && onAnOutput_) sizingSettled_ = true;
}

bool FloatingWindow::arrangedByTheDisplay() const {
    if (sizedByTheDisplay_) return true;
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(const_cast<GtkWindow*>(gobj())));
    if (!surface || !GDK_IS_TOPLEVEL(surface)) return false;
    // Any tiled edge sets TILED too (GTK 4.8 does not tell it on Wayland, hence the size watch above).
    constexpr unsigned arranged =
        GDK_TOPLEVEL_STATE_MAXIMIZED | GDK_TOPLEVEL_STATE_FULLSCREEN | GDK_TOPLEVEL_STATE_TILED;
    return (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & arranged) != 0;
}

void FloatingWindow::saveFrame() {
    // The display's arrangement is not a frame the user gave the window: a tiling compositor
    // (sway) fills the screen with every normal window, and a window opening at that size draws
    // a first frame many times larger than its own, which the display waits for before it maps
    // the window and gives it the keyboard.
    if (arrangedByTheDisplay()) return;
    Frame frame = lastFrame_.value_or(Frame{});
    if (auto position = X11Window::position(*this)) {
        frame.x = position->first;
        frame.y = position->second;
    }
    int defaultWidth = 0;
    int defaultHeight = 0;
    get_default_size(defaultWidth, defaultHeight);
    int width = get_width() > 0 ? get_width() : defaultWidth;
    int height = get_height() > 0 ? get_height() : defaultHeight;
    if (width <= 0 || height <= 0) return;
    frame.width = width;
    frame.height = height;
    if (lastFrame_ && *lastFrame_ == frame && savedFrame()) return;
    lastFrame_ = frame;
    std::ostringstream out;
    out << frame.x << ' ' << frame.y << ' ' << frame.width << ' ' << frame.height;
    defaults().setString(frameDefaultsKey, out.str());
}

void FloatingWindow::placeOnMap() {
    if (keptAbove_) X11Window::setKeepAbove(*this, true);
    if (!X11Window::isX11(*this)) return;
    if (lastFrame_) {
        X11Window::moveTo(*this, lastFrame_->x, lastFrame_->y);
        return;
    }
    auto pointer = X11Window::pointerPosition();
    auto monitor = pointer ? X11Window::monitorAt(pointer->first, pointer->second) : X11Window::monitorAt(0, 0);
    if (!monitor) return;
    int width = 0;
    int height = 0;
    get_default_size(width, height);
    int x = monitor->x + std::max(0, (monitor->width - width) / 2);
    int y = monitor->y + std::max(0, (monitor->height - height) / 2);
    X11Window::moveTo(*this, x, y);
    lastFrame_ = Frame{x, y, width, height};
}

void FloatingWindow::orderFront(std::optional<std::uint32_t> userTime) {
    KeyboardAfterActivation::holdUntilActive(*this);
    X11Window::presentForUser(*this, userTime);
}

void FloatingWindow::setKeptAbove(bool above) {
    keptAbove_ = above;
    if (get_realized()) X11Window::setKeepAbove(*this, above);
}

}  // namespace tavrin
