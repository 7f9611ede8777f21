#pragma once

#include <memory>
#include <string>

namespace Gtk {
class MessageDialog;
}

namespace tavrin {

// The alert that tells the user a request failed: "<message>", the reason below it, and OK.
// Titled "Tavrin"; its text wraps within 50 characters, narrower than the smallest window it
// covers, breaking inside a long word (a path) rather than widening the alert. Closing it or
// answering it hides it, so its owner may show it again with another reason.
class FailureAlert {
public:
    static std::unique_ptr<Gtk::MessageDialog> make(const std::string& message, bool modal);
};

}  // namespace tavrin
