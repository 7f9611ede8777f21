/*
 * Keeps one surface's sheets as name and window pairs, owning each window until it closes. present
 * closes any sheet of the same name first, makes the new one transient for the owner widget's root
 * when that root is a window, and routes the close button and Escape to close. close removes the
 * pair from the vector, then hands the window to WindowRelease.
 */
#include "ui/SheetHost.hpp"

#include "platform/windows/WindowRelease.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/WindowCloseKeys.hpp"

#include <gtkmm/eventcontrollerkey.h>

namespace tavrin {

SheetHost::~SheetHost() { closeAll(); }

std::unique_ptr<Gtk::Window> SheetHost::makeSheetWindow(const std::string& title, Gtk::Widget& content, int width,
                                                        int height) {
    auto window = std::make_unique<Gtk::Window>();
    markDialog(*window);
    window->set_title(title);
    window->set_modal(true);
    window->set_default_size(width, height);
    window->set_child(content);
    WindowCloseKeys::install(*window);
    return window;
}

void SheetHost::present(const std::string& name, std::unique_ptr<Gtk::Window> window) {
    close(name);
    if (auto* parent = dynamic_cast<Gtk::Window*>(owner_.get_root())) window->set_transient_for(*parent);
    Gtk::Window* shown = window.get();
    window->signal_close_request().connect(
        [this, name, shown]() {
            // A close request from a window since replaced under the same name is ignored, so it
            // cannot close its successor; returning true stops GTK's own handling, leaving the
            // release to close.
            if (sheet(name) == shown) close(name);
            return true;
        },
        false);
    // Escape closes on a later turn of the main queue, through a call wrapped by lifetime_.
    WindowCloseKeys::onEscape(*window, [this, name]() { MainQueue::async(lifetime_.wrap([this, name]() { close(name); })); });
    window->present();
    sheets_.emplace_back(name, std::move(window));
}

void SheetHost::close(const std::string& name) {
    for (auto it = sheets_.begin(); it != sheets_.end(); ++it) {
        if (it->first != name) continue;
        auto window = std::move(it->second);
        // Erased before the release, so sheet() no longer finds the window while it goes.
        sheets_.erase(it);
        WindowRelease::release(std::move(window));
        return;
    }
}

void SheetHost::closeAll() {
    while (!sheets_.empty()) close(sheets_.front().first);
}

Gtk::Window* SheetHost::sheet(const std::string& name) const {
    for (const auto& [key, window] : sheets_) {
        if (key == name) return window.get();
    }
    return nullptr;
}

}  // namespace tavrin
