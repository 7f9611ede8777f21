/*
 * Shows a one-line version caption over a hidden details column and switches between them on a
 * triple click. handleTripleClick flips showDetails_ and arms a one-shot GLib timeout that sets it
 * back to false after resetDelay_. refresh applies the flag to the visibility of both children,
 * and visibleText returns the text of whichever side the flag shows.
 */
#include "windows/views/AppVersionView.hpp"

#include <glibmm/main.h>
#include <gtkmm/gestureclick.h>

#include "core/BuildConfig.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

AppVersionView::AppVersionView(std::chrono::milliseconds resetDelay)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 4), resetDelay_(resetDelay), details_(Gtk::Orientation::VERTICAL, 2) {
    add_css_class("caption");
    add_css_class("dim-label");
    set_margin_top(8);
    set_halign(Gtk::Align::CENTER);

    // A missing or empty build value reads as Unknown in both the caption and the details.
    const std::string version = infoString(build::version);
    const std::string buildNumber = infoString(build::buildNumber);
    caption_.set_text(caption(version, buildNumber));
    caption_.set_opacity(0.5);
    append(caption_);

    auto* versionRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    versionRow->set_halign(Gtk::Align::CENTER);
    versionRow->append(*SymbolIcons::image("info.circle"));
    version_.set_text("Version " + version);
    versionRow->append(version_);
    details_.append(*versionRow);
    build_.set_text("Build " + buildNumber);
    details_.append(build_);
    identifier_.set_text(infoString(build::appId));
    details_.append(identifier_);
    details_.set_opacity(0.7);
    append(details_);

    auto clicks = Gtk::GestureClick::create();
    // Only a press count of exactly three toggles; a fourth or later press in the same sequence
    // does nothing.
    clicks->signal_pressed().connect([this](int presses, double, double) {
        if (presses == 3) handleTripleClick();
    });
    add_controller(clicks);
    refresh();
}

// Disconnecting keeps a pending reset from running against this widget once it is destroyed.
AppVersionView::~AppVersionView() { resetTask_.disconnect(); }

std::string AppVersionView::infoString(const char* value) {
    return value && *value ? std::string(value) : std::string("Unknown");
}

std::string AppVersionView::caption(const std::string& version, const std::string& build) {
    return "v" + version + " (" + build + ")";
}

void AppVersionView::handleTripleClick() {
    showDetails_ = !showDetails_;
    refresh();
    // Any earlier timer is cancelled first, so each triple click restarts the full delay instead
    // of a stale one firing early.
    resetTask_.disconnect();
    resetTask_ = Glib::signal_timeout().connect(
        [this]() {
            showDetails_ = false;
            refresh();
            // Returning false removes the timeout after its first run.
            return false;
        },
        static_cast<unsigned int>(resetDelay_.count()));
}

std::string AppVersionView::visibleText() const {
    if (!showDetails_) return caption_.get_text();
    return version_.get_text() + "\n" + build_.get_text() + "\n" + identifier_.get_text();
}

void AppVersionView::refresh() {
    caption_.set_visible(!showDetails_);
    details_.set_visible(showDetails_);
}

}  // namespace tavrin
