#pragma once

#include <string>
#include <vector>

namespace Gtk {
class Box;
}

namespace tavrin {

// The card of numbered steps an empty list shows under its heading, with one look in every list.
struct StepsCard {
    // `markup`: the lines are Pango markup. `maxWidthChars` > 0 wraps them at that width;
    // otherwise the card is as wide as its longest line and centred.
    static Gtk::Box* make(const std::vector<std::string>& lines, bool markup = false, int maxWidthChars = 0);
};

}  // namespace tavrin
