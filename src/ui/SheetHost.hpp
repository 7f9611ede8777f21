#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include "core/MainQueue.hpp"

namespace tavrin {

// The sheets a surface presents over its window, by name: at most one of each name, modal on
// the surface's window, closed by Escape or the close button, and released as they close (the
// object itself once the main loop turns). Closing the host closes its sheets.
class SheetHost {
public:
    explicit SheetHost(Gtk::Widget& owner) : owner_(owner) {}
    ~SheetHost();
    SheetHost(const SheetHost&) = delete;
    SheetHost& operator=(const SheetHost&) = delete;

    // A modal sheet window titled `title` showing `content`.
    static std::unique_ptr<Gtk::Window> makeSheetWindow(const std::string& title, Gtk::Widget& content, int width,
                                                        int height);

    // Shows `window` as the sheet `name`, replacing a sheet of that name.
    void present(const std::string& name, std::unique_ptr<Gtk::Window> window);
    void close(const std::string& name);
    void closeAll();
    // The sheet shown under `name`, or nullptr.
    Gtk::Window* sheet(const std::string& name) const;

private:
    Gtk::Widget& owner_;
    std::vector<std::pair<std::string, std::unique_ptr<Gtk::Window>>> sheets_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
