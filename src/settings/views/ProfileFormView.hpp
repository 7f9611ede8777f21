#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include "settings/ProfileFormViewModel.hpp"

namespace tavrin {

// The modal sheet laid out the same for creating and editing a profile: the title, the name
// field, the grid of twenty icons and "Cancel" with the confirm button. Return confirms while
// the name has visible text; Escape cancels. After either, and on its close button, it calls
// `onDismiss`, in which its presenter lets it go: it never hides itself, so it goes while
// still on screen.
class ProfileFormView : public Gtk::Window {
public:
    static constexpr int sheetWidth = 300;
    static constexpr int iconColumns = 5;

    ProfileFormView(Gtk::Window* parent, std::unique_ptr<ProfileFormViewModel> viewModel,
                    std::function<void()> onDismiss);
    ~ProfileFormView() override;

    ProfileFormViewModel& viewModel() { return *viewModel_; }
    Gtk::Entry& nameField() { return nameField_; }
    Gtk::Button& confirmButton() { return confirmButton_; }
    Gtk::Button& cancelButton() { return cancelButton_; }
    // The icon cell of a symbol, or nullptr.
    Gtk::Button* iconCell(const std::string& symbol) const;

    void cancel();
    void confirm();

private:
    void refresh();
    void dismiss();

    std::unique_ptr<ProfileFormViewModel> viewModel_;
    std::function<void()> onDismiss_;
    Gtk::Box content_{Gtk::Orientation::VERTICAL, 20};
    Gtk::Entry nameField_;
    Gtk::Grid icons_;
    // Why the last confirm could not be saved; hidden while there is nothing to say.
    Gtk::Label error_;
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 0};
    Gtk::Button cancelButton_{"Cancel"};
    Gtk::Button confirmButton_;
    std::vector<std::pair<std::string, Gtk::Button*>> cells_;
    sigc::connection changed_;
    bool dismissed_ = false;
};

}  // namespace tavrin
