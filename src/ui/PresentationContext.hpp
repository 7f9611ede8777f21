#pragma once

namespace tavrin {

// Whether a content view or the command palette is shown in the menu-bar presentation or in
// a window.
enum class PresentationContext {
    menuBar,
    window,
};

}  // namespace tavrin
