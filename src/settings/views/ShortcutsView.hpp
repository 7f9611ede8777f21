#pragma once

#include <functional>
#include <set>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/searchentry.h>

#include "core/MainQueue.hpp"
#include "settings/ShortcutsViewModel.hpp"

namespace tavrin {

class ShortcutPreferences;

// The keyboard-shortcuts sheet: every shortcut of the application in seven collapsible
// sections, with a search over names, keys and section titles. Read-only; "Done" (or Return)
// closes the window that hosts it.
class ShortcutsView : public Gtk::Box {
public:
    static constexpr int width = 420;
    static constexpr int height = 520;

    explicit ShortcutsView(const ShortcutPreferences& preferences);
    // Over the process's stored hot key.
    ShortcutsView();

    ShortcutsViewModel& viewModel() { return viewModel_; }
    bool isCollapsed(const std::string& section) const { return collapsedSections_.count(section) != 0; }
    void toggleSection(const std::string& section);

private:
    void rebuild();
    void dismiss();

    ShortcutsViewModel viewModel_;
    std::set<std::string> collapsedSections_;
    Gtk::SearchEntry search_;
    Gtk::Box sections_{Gtk::Orientation::VERTICAL, 0};
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
