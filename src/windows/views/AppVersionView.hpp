#pragma once

#include <chrono>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <sigc++/connection.h>

namespace tavrin {

// The small version caption at the foot of the settings sidebar ("v1.2 (7)"). A triple click
// shows the version, build and application id instead; they return to the caption by
// themselves after a while, and a triple click while they show hides them at once.
class AppVersionView : public Gtk::Box {
public:
    static constexpr std::chrono::milliseconds defaultResetDelay{3000};

    explicit AppVersionView(std::chrono::milliseconds resetDelay = defaultResetDelay);
    ~AppVersionView() override;

    // `value`, or "Unknown" when there is none.
    static std::string infoString(const char* value);
    // The caption for a version and a build.
    static std::string caption(const std::string& version, const std::string& build);

    bool showDetails() const { return showDetails_; }
    // What three clicks in a row do.
    void handleTripleClick();
    std::string visibleText() const;

private:
    void refresh();

    std::chrono::milliseconds resetDelay_;
    bool showDetails_ = false;
    sigc::connection resetTask_;
    Gtk::Label caption_;
    Gtk::Box details_;
    Gtk::Label version_;
    Gtk::Label build_;
    Gtk::Label identifier_;
};

}  // namespace tavrin
