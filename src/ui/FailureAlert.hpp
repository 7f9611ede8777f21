#pragma once

#include <memory>
#include <string>

namespace Gtk {
class MessageDialog;
class Window;
}  // namespace Gtk

namespace tavrin {

// The alert that tells the user a request failed: "<message>", the reason below it, and OK.
// Titled "Tavrin"; its text wraps within 50 characters, narrower than the smallest window it
// covers, breaking inside a long word (a path) rather than widening the alert. One at a time:
// a failure while it is on screen takes its place in it. Answered or closed, it goes at once
// (no alert is kept hidden).
class FailureAlert {
public:
    explicit FailureAlert(bool modal) : modal_(modal) {}
    ~FailureAlert();
    FailureAlert(const FailureAlert&) = delete;
    FailureAlert& operator=(const FailureAlert&) = delete;

    // Shows the alert over `parent` (when given and it is not on screen yet).
    void show(const std::string& message, const std::string& detail, Gtk::Window* parent);
    // The alert on screen, or nullptr.
    Gtk::MessageDialog* dialog() const { return dialog_.get(); }

private:
    void close();

    bool modal_;
    std::unique_ptr<Gtk::MessageDialog> dialog_;
};

}  // namespace tavrin
