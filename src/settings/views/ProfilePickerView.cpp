#include "settings/views/ProfilePickerView.hpp"

#include <gtkmm/gestureclick.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "ui/AccessibleLabel.hpp"
#include "ui/SymbolIcons.hpp"
#include "storage/ProfileManager.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {

namespace {

constexpr const char* pickerStyles = R"css(
.tavrin-picker-row {
  padding: 8px 10px;
  border-radius: 8px;
}
.tavrin-picker-row.selected {
  background-color: alpha(@theme_selected_bg_color, 0.1);
}
.tavrin-picker-icon {
  color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7);
}
.tavrin-picker-active {
  color: @success_color;
}
)css";

}  // namespace

ProfilePickerView::ProfilePickerView(ProfilePickerViewModel viewModel)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), viewModel_(std::move(viewModel)) {
    installStyleSheet(pickerStyles);
    add_css_class("tavrin-profile-picker");
    list_.property_accessible_role() = Gtk::Accessible::Role::LIST;
    setAccessibleLabel(list_, "Profiles");
    list_.set_margin(8);
    // GTK puts a focusable scrolled window in the Tab order whenever nothing inside it takes the
    // keyboard by Tab, as a stop without a name; the list is that stop here.
    scroller_.set_focusable(false);
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    scroller_.set_child(list_);
    append(scroller_);

    // The lists' rows are read from the manager, which may change while the picker is open.
    profilesChanged_ = viewModel_.profileManager().signalProfilesChanged().connect([this]() { rebuild(); });
    viewModel_.appear();
    rebuild();
}

ProfilePickerView::~ProfilePickerView() { profilesChanged_.disconnect(); }

void ProfilePickerView::rebuild() {
    const bool hadKeyboard = list_.hasKeyboard();
    for (auto* row : rows_) list_.remove(*row);
    rows_.clear();
    const auto& profiles = viewModel_.profileManager().profiles();
    set_size_request(ProfilePickerViewModel::contentWidth, ProfilePickerViewModel::contentHeight(profiles.size()));
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const auto& profile = profiles[i];
        const bool active = profile.id == viewModel_.currentProfileId();
        auto* row = Gtk::make_managed<ListRow>(10);
        row->add_css_class("tavrin-picker-row");
        // Read as an item of the list, by the profile's name, saying whether it is the highlighted
        // one; the active profile's check mark is a picture, so its name says it in words.
        row->property_accessible_role() = Gtk::Accessible::Role::LIST_ITEM;
        setAccessibleLabel(*row, active ? profile.name + ", active profile" : profile.name);
        auto* icon = SymbolIcons::image(profile.iconName, 20);
        icon->add_css_class("tavrin-picker-icon");
        icon->set_size_request(24, -1);
        row->append(*icon);
        auto* name = Gtk::make_managed<Gtk::Label>(profile.name);
        name->set_hexpand(true);
        name->set_halign(Gtk::Align::START);
        name->set_ellipsize(Pango::EllipsizeMode::END);
        row->append(*name);
        if (active) {
            auto* check = SymbolIcons::image("checkmark.circle.fill");
            check->add_css_class("tavrin-picker-active");
            row->append(*check);
        }
        auto click = Gtk::GestureClick::create();
        click->signal_released().connect([this, i](int, double, double) { viewModel_.click(i); });
        row->add_controller(click);
        list_.append(*row);
        rows_.push_back(row);
    }
    refreshSelection();
    if (hadKeyboard) list_.grabKeyboard();
}

void ProfilePickerView::refreshSelection() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const bool selected = static_cast<int>(i) == viewModel_.selectedIndex();
        if (selected) {
            rows_[i]->add_css_class("selected");
        } else {
            rows_[i]->remove_css_class("selected");
        }
        setAccessibleSelected(*rows_[i], selected);
        // The highlighted row is the list's stop, and takes the keyboard when the list has it.
        if (selected) list_.setCurrent(*rows_[i]);
    }
}

bool ProfilePickerView::handleKey(guint keyval) {
    switch (keyval) {
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up: viewModel_.moveUp(); break;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down: viewModel_.moveDown(); break;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home: viewModel_.moveToFirst(); break;
        case GDK_KEY_End:
        case GDK_KEY_KP_End: viewModel_.moveToLast(); break;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter: viewModel_.activate(); return true;
        case GDK_KEY_Escape: viewModel_.dismiss(); return true;
        default: return false;
    }
    refreshSelection();
    return true;
}

}  // namespace tavrin
