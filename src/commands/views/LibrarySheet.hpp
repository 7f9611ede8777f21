#pragma once

#include <memory>
#include <string>

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include "core/MainQueue.hpp"

namespace tavrin {

// A modal window over the host's window that shows one list (slash commands, workspaces) or
// one form. Escape and the window's close button close it; the window is destroyed from the
// main loop, never inside one of its own handlers.
class LibrarySheet {
public:
    LibrarySheet() = default;
    ~LibrarySheet();
    LibrarySheet(const LibrarySheet&) = delete;
    LibrarySheet& operator=(const LibrarySheet&) = delete;

    // Shows `content` (a managed widget) in a new sheet over the window of `anchor`, in place
    // of any sheet this one showed before.
    void present(Gtk::Widget& anchor, const std::string& title, Gtk::Widget& content, int width, int height);
    void close();
    bool isShowing() const { return window_ != nullptr; }
    Gtk::Window* window() const { return window_.get(); }

private:
    std::unique_ptr<Gtk::Window> window_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
