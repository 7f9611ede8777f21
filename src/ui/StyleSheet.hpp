#pragma once

#include <string>
#include <vector>

namespace tavrin {

// Adds a view's CSS to the default display once per process. `css` must live for the whole
// program (a string literal); calls without a display do nothing and may be repeated later.
// A sheet GTK cannot parse, or one that names a colour the desktop's theme does not define
// (and so draws nothing in it), is reported in the log with the line and the name.
void installStyleSheet(const char* css);

// The named colours (`@name`) a style sheet uses, in order of first use, without the ones it
// defines itself.
std::vector<std::string> namedColorsIn(const std::string& css);
// Of those, the ones the current theme of the default display does not define.
std::vector<std::string> undefinedColorsIn(const std::string& css);

}  // namespace tavrin
