#pragma once

#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/connection.h>

#include "settings/ProfilePickerViewModel.hpp"
#include "ui/SingleStopList.hpp"

namespace tavrin {

// The picker's content: the profiles, the highlighted row tinted and holding the keyboard (a
// screen reader says it by the profile's name), the active one carrying a green check and
// read as the active profile. Keys reach it through `handleKey`.
class ProfilePickerView : public Gtk::Box {
public:
    explicit ProfilePickerView(ProfilePickerViewModel viewModel);
    ~ProfilePickerView() override;

    ProfilePickerViewModel& viewModel() { return viewModel_; }
    // Up, Down, Home, End, Return and Escape; true when the key was used.
    bool handleKey(guint keyval);
    // Gives the keyboard to the highlighted profile's row.
    void focusList() { list_.grabKeyboard(); }
    bool listHasKeyboard() const { return list_.hasKeyboard(); }
    // The row widgets, in list order.
    const std::vector<ListRow*>& rows() const { return rows_; }

private:
    void rebuild();
    void refreshSelection();

    ProfilePickerViewModel viewModel_;
    // Takes no keyboard stop of its own: Tab stops on the list it holds.
    Gtk::ScrolledWindow scroller_;
    // The list a screen reader names "Profiles": one Tab stop, the highlighted profile's row,
    // which holds the keyboard while the picker is open and moves with the highlight.
    SingleStopList list_{2};
    std::vector<ListRow*> rows_;
    sigc::connection profilesChanged_;
};

}  // namespace tavrin
