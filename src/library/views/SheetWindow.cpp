/*
 * SheetWindow builds a fixed-size modal window with a header bar of symbol and title, a body box,
 * and an optional footer that subclasses add through addFooter. Escape, the window's close request
 * and Cancel all lead to dismiss. dismiss destroys the window once and queues onClosed for a later
 * main-loop turn. SheetSlot holds one sheet at a time: presenting another dismisses the old one
 * and hands it to WindowRelease. The onClosed that SheetSlot installs drops a sheet only while it
 * is still the current one.
 */
#include "library/views/SheetWindow.hpp"

#include <gtkmm/button.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "core/MainQueue.hpp"
#include "platform/windows/WindowRelease.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/SymbolIcons.hpp"
#include "ui/WindowCloseKeys.hpp"

namespace tavrin {

SheetWindow::SheetWindow(const std::string& title, const std::string& symbol, int width, int height)
    : root_(Gtk::Orientation::VERTICAL, 0), body_(Gtk::Orientation::VERTICAL, 8) {
    markDialog(*this);
    set_title(title);
    set_modal(true);
    set_resizable(false);
    set_default_size(width, height);
    // A size request equal to the default size, on a window that cannot be resized, keeps the
    // sheet at exactly width by height.
    set_size_request(width, height);

    // The sheet's symbol and title once, in its title bar (not a title bar and a heading).
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    auto* icon = SymbolIcons::image(symbol, 16);
    icon->add_css_class("accent");
    header->append(*icon);
    auto* heading = Gtk::make_managed<Gtk::Label>(title);
    heading->add_css_class("title");
    heading->set_ellipsize(Pango::EllipsizeMode::END);
    header->append(*heading);
    auto* titleBar = Gtk::make_managed<Gtk::HeaderBar>();
    titleBar->set_title_widget(*header);
    set_titlebar(*titleBar);
    body_.set_vexpand(true);
    body_.set_hexpand(true);
    root_.append(body_);
    set_child(root_);

    WindowCloseKeys::onEscape(*this, [this]() { dismiss(); });
    // Connected before the default handler and returning true, so GTK's own close never runs and
    // every close goes through dismiss.
    signal_close_request().connect(
        [this]() {
            dismiss();
            return true;
        },
        false);
}

void SheetWindow::presentOver(Gtk::Widget* anchor) {
    if (anchor) {
        if (auto* parent = dynamic_cast<Gtk::Window*>(anchor->get_root())) set_transient_for(*parent);
    }
    present();
}

void SheetWindow::dismiss() {
    // A second dismiss does nothing, for example SheetSlot::close after Cancel. onClosed therefore
    // runs at most once.
    if (closed_) return;
    closed_ = true;
    // Out of GTK's windows at once, while still shown (see WindowRelease); the object itself
    // goes when its owner lets it go, a turn later.
    destroy();
    // onClosed is queued rather than called, so an owner that frees the sheet does so after the
    // current handler returns, which may be this sheet's own button.
    if (auto onClosed = onClosed_) MainQueue::async([onClosed]() { onClosed(); });
}

Gtk::Button& SheetWindow::addFooter(const std::string& defaultLabel, bool withCancel) {
    root_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    footer->set_margin(12);
    auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
    cancel->signal_clicked().connect([this]() { dismiss(); });
    // Cancel is always built but hidden when not wanted, so the spacer and confirm button keep
    // their place.
    cancel->set_visible(withCancel);
    footer->append(*cancel);
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    footer->append(*spacer);
    auto* confirm = Gtk::make_managed<Gtk::Button>(defaultLabel);
    confirm->add_css_class("suggested-action");
    footer->append(*confirm);
    root_.append(*footer);
    set_default_widget(*confirm);
    return *confirm;
}

void SheetSlot::present(std::unique_ptr<SheetWindow> sheet, Gtk::Widget* anchor) {
    if (sheet_) {
        sheet_->dismiss();
        // The old sheet's window goes at once. Its object is handed off rather than freed here,
        // because its button may be the one running this call.
        WindowRelease::release(std::move(sheet_));
    }
    sheet_ = std::move(sheet);
    auto* shown = sheet_.get();
    // The old sheet's queued onClosed compares its own pointer with the new sheet_, finds a
    // mismatch and leaves the new sheet alone. The callback is wrapped in the slot's lifetime
    // guard.
    sheet_->setOnClosed(lifetime_.wrap([this, shown]() {
        if (sheet_.get() == shown) sheet_.reset();
    }));
    sheet_->presentOver(anchor);
}

}  // namespace tavrin
