#pragma once

#include <string>

namespace tavrin {

// The instance of Tavrin that owns the application's name on the session bus, reached with
// plain GDBus: a second process can ask it to run one of its actions without loading the
// window system (a desktop shortcut bound to "tavrin --toggle" runs such a process each time).
class RunningInstance {
public:
    enum class Delivery {
        delivered,   // the running instance took the action
        noInstance,  // nobody owns the name: no instance is running
        failed,      // no session bus, or the instance refused the call (see error())
    };

    // The bus name and its object path, as GApplication exports them for `applicationId`.
    explicit RunningInstance(std::string applicationId);

    // Calls org.gtk.Actions.Activate for `action` (no parameter) on the running instance. The
    // activation token of the desktop, when there is one, goes along so the instance may take
    // the focus.
    Delivery activateAction(const std::string& action);
    const std::string& error() const { return error_; }

    static std::string objectPathFor(const std::string& applicationId);

private:
    std::string applicationId_;
    std::string error_;
};

}  // namespace tavrin
