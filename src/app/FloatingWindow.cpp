#include "app/FloatingWindow.hpp"

#include <sstream>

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

void FloatingWindow::saveFrame() {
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
