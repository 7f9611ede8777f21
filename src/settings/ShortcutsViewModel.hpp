#pragma once

#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "settings/ShortcutSection.hpp"

namespace tavrin {

class ShortcutPreferences;

// The keyboard-shortcuts sheet's list: the global hot key and the in-app shortcut table in seven
// sections, built once when the sheet opens, and the search over them. Main thread only.
class ShortcutsViewModel {
public:
    // Reads the stored hot key from `preferences` once, now.
    explicit ShortcutsViewModel(const ShortcutPreferences& preferences);

    const std::vector<ShortcutSection>& shortcutSections() const { return shortcutSections_; }
    const std::string& searchText() const { return searchText_; }
    void setSearchText(std::string text);
    sigc::signal<void()>& signalSearchTextChanged() { return searchTextChanged_; }

    // The sections for the current search: all of them while it is empty; otherwise the rows
    // whose name or key contains it, ignoring case, or every row of a section whose name does,
    // and only the sections left with a row.
    std::vector<ShortcutSection> filteredSections() const;

private:
    void loadShortcuts(const ShortcutPreferences& preferences);

    std::vector<ShortcutSection> shortcutSections_;
    std::string searchText_;
    sigc::signal<void()> searchTextChanged_;
};

}  // namespace tavrin
