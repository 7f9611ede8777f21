#pragma once

#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/connection.h>

#include "settings/ProfilePickerViewModel.hpp"
#include "ui/SingleStopList.hpp"

namespace tavrin {

// The picker's content: the heading "Switch Profile" over the profiles, the highlighted row
// tinted and the active one carrying a green check. Keys reach it through `handleKey`.
class ProfilePickerView : public Gtk::Box {
public:
    explicit ProfilePickerView(ProfilePickerViewModel viewModel);
    ~ProfilePickerView() override;

    ProfilePickerViewModel& viewModel() { return viewModel_; }
    // Up, Down, Return and Escape; true when the key was used.
    bool handleKey(guint keyval);
    // Gives the keyboard to the list of profiles.
    void focusList() { list_.grab_focus(); }
    bool listHasKeyboard() const { return list_.has_focus(); }
    // The row widgets, in list order.
    const std::vector<Gtk::Widget*>& rows() const { return rows_; }

private:
    void rebuild();
    void refreshSelection();

    ProfilePickerViewModel viewModel_;
    // Takes no keyboard stop of its own: Tab stops on the list it holds.
    Gtk::ScrolledWindow scroller_;
    // The list a screen reader names "Profiles"; it holds the keyboard while the picker is open,
    // as one Tab stop whose rows Up and Down go through.
    SingleStopList list_{2};
    std::vector<Gtk::Widget*> rows_;
    sigc::connection profilesChanged_;
};

}  // namespace tavrin
