#include "commands/views/LibrarySheet.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/eventcontrollerkey.h>
#include "ui/AccessibleLabel.hpp"
#include "ui/WindowCloseKeys.hpp"

namespace tavrin {

LibrarySheet::~LibrarySheet() { close(); }

void LibrarySheet::present(Gtk::Widget& anchor, const std::string& title, Gtk::Widget& content, int width, int height) {
    close();
    window_ = std::make_unique<Gtk::Window>();
    auto& window = *window_;
    markDialog(window);
    window.set_title(title);
    window.set_modal(true);
    window.set_default_size(width, height);
    if (auto* parent = dynamic_cast<Gtk::Window*>(anchor.get_root())) window.set_transient_for(*parent);
    window.set_child(content);
    WindowCloseKeys::onEscape(window, [this]() { MainQueue::async(lifetime_.wrap([this] { close(); })); });
    window.signal_close_request().connect(
        [this]() {
            MainQueue::async(lifetime_.wrap([this] { close(); }));
            return true;
        },
        false);
    window.present();
}

void LibrarySheet::close() {
    if (!window_) return;
    window_->hide();
    // Freed once GTK has drawn its next frame: GTK 4.8 still lays out, in that frame, a window
    // hidden in the frame it was shown in, even one freed meanwhile.
    MainQueue::afterLayout([held = std::shared_ptr<Gtk::Window>(std::move(window_))]() {});
}

}  // namespace tavrin
