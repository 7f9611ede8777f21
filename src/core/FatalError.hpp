#pragma once

#include <functional>
#include <string>

namespace tavrin {

// Stops the program after a set-up failure that leaves nothing to run on: the message is
// logged at error level, written to stderr, shown by the presenter when the app installed
// one (an error dialog), and the process exits with status 1.
[[noreturn]] void fatalError(const std::string& message);

// The app layer installs a presenter that shows the message to the user before exit.
void setFatalErrorPresenter(std::function<void(const std::string&)> presenter);

}  // namespace tavrin
