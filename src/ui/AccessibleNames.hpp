#pragma once

namespace tavrin {

// Names every button a user can press that shows no words of its own (an icon, a key cap, a
// menu button's picture) as it first appears on screen: by its tooltip, else by the words it
// holds; and every text field by the words it shows while empty. GTK 4.8 otherwise hands screen
// readers the toolkit's class name ("gtkmm__GtkButton"). A button with a mnemonic label is read
// by that label alone, once. A control named on purpose (setAccessibleLabel) keeps its name.
class AccessibleNames {
public:
    // Once per process, after GTK has started.
    static void install();
};

}  // namespace tavrin
