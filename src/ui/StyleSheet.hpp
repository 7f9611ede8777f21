#pragma once

namespace tavrin {

// Adds a view's CSS to the default display once per process. `css` must live for the whole
// program (a string literal); calls without a display do nothing and may be repeated later.
void installStyleSheet(const char* css);

}  // namespace tavrin
