#include "windows/views/SidebarFolderHeader.hpp"

#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "storage/FolderColor.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/StyleSheet.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

namespace {

const char* const headerStyles = R"(
button.sidebar-folder-header { padding: 8px 10px; border-radius: 8px; background: transparent; box-shadow: none; }
button.sidebar-folder-header:hover { background-color: alpha(currentColor, 0.06); }
button.sidebar-folder-header .folder-name { font-size: 14px; font-weight: 500; }
button.sidebar-folder-header .folder-count { font-size: 11px; }
button.sidebar-folder-menu-item { padding: 4px 8px; }
)";

// One CSS class per colour, so that a recycled header costs no style provider of its own.
std::string colorClass(const std::optional<std::string>& stored) {
    auto color = stored ? folderColorFromRawValue(*stored) : std::nullopt;
    return "folder-" + std::string(rawValue(color.value_or(FolderColor::blue)));
}

void installColorStyles() {
    static std::string css;
    if (css.empty()) {
        for (std::size_t i = 0; i < allFolderColors.size(); ++i) {
            css += "image.folder-" + std::string(rawValue(allFolderColors[i])) +
                   " { color: " + std::string(displayHex(allFolderColors[i])) + "; }\n";
        }
    }
    installStyleSheet(css.c_str());
}

}  // namespace

std::string SidebarFolderHeader::displayColor(const std::optional<std::string>& stored) {
    auto color = stored ? folderColorFromRawValue(*stored) : std::nullopt;
    return std::string(displayHex(color.value_or(FolderColor::blue)));
}

std::string SidebarFolderHeader::colorTitle(const std::string& raw) { return tavrin::colorTitle(raw); }

SidebarFolderHeader::SidebarFolderHeader(Actions actions) : actions_(std::move(actions)) {
    installStyleSheet(headerStyles);
    installColorStyles();
    add_css_class("sidebar-folder-header");
    set_has_frame(false);
    set_hexpand(true);

    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    chevron_ = SymbolIcons::image("chevron.down", 10);
    chevron_->set_size_request(12, -1);
    chevron_->add_css_class("dim-label");
    row->append(*chevron_);
    icon_ = SymbolIcons::image("folder.fill", 13);
    row->append(*icon_);
    name_.add_css_class("folder-name");
    name_.set_single_line_mode(true);
    name_.set_ellipsize(Pango::EllipsizeMode::END);
    name_.set_xalign(0);
    row->append(name_);
    count_.add_css_class("folder-count");
    count_.add_css_class("dim-label");
    row->append(count_);
    set_child(*row);
    signal_clicked().connect([this]() {
        if (actions_.onToggle) actions_.onToggle(folder_);
    });
    // GTK checks for children before this object's destructor runs: let go of the menu on destroy.
    signal_destroy().connect([this]() { releaseMenu(); });

    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    secondary->signal_pressed().connect([this](int, double, double) { showMenu(); });
    add_controller(secondary);
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) {
            const bool shiftF10 =
                keyval == GDK_KEY_F10 && (state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{};
            if (keyval != GDK_KEY_Menu && !shiftF10) return false;
            showMenu();
            return true;
        },
        false);
    add_controller(keys);
}

SidebarFolderHeader::~SidebarFolderHeader() { releaseMenu(); }

// The context menu: the nine colours (a checkmark beside the stored one), then "Delete Folder".
// Made on first use: a popover is a surface of its own, too dear for every header on screen.
void SidebarFolderHeader::show(const BookmarkFolder& folder, std::size_t count, bool collapsed) {
    const bool recoloured = !menu_ || folder.color != folder_.color || folder.id != folder_.id;
    if (!colorClass_.empty()) icon_->remove_css_class(colorClass_);
    colorClass_ = colorClass(folder.color);
    icon_->add_css_class(colorClass_);
    chevron_->set_from_icon_name(SymbolIcons::iconName(collapsed ? "chevron.right" : "chevron.down"));
    folder_ = folder;
    name_.set_text(folder.name);
    count_.set_text(std::to_string(count));
    setAccessibleLabel(*this, folder.name + " " + std::to_string(count));
    // The menu's checkmark follows the stored colour: made again when it changes.
    if (recoloured) releaseMenu();
}

void SidebarFolderHeader::buildMenu() {
    menu_ = std::make_unique<Gtk::Popover>();
    setAccessibleLabel(*menu_, "Folder actions");
    auto* items = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    // One group of choices, which may rest with none chosen.
    auto* colors = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    colors->property_accessible_role() = Gtk::Accessible::Role::RADIO_GROUP;
    setAccessibleLabel(*colors, "Folder color");
    items->append(*colors);
    for (auto color : allFolderColors) {
        const std::string raw(rawValue(color));
        auto* item = Gtk::make_managed<Gtk::Button>();
        item->set_has_frame(false);
        item->add_css_class("sidebar-folder-menu-item");
        auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        auto* label = Gtk::make_managed<Gtk::Label>(colorTitle(raw));
        label->set_xalign(0);
        label->set_hexpand(true);
        line->append(*label);
        const bool checked = folder_.color == raw;
        if (checked) line->append(*SymbolIcons::image("checkmark"));
        item->set_child(*line);
        // Screen readers hear the stored colour as the chosen one, as the checkmark shows it (none
        // while none is stored); the checkmark is a picture they skip.
        setAccessibleLabel(*item, colorTitle(raw));
        markChoice(*item, checked);
        item->signal_clicked().connect([this, raw]() {
            menu_->popdown();
            if (actions_.onColor) actions_.onColor(folder_, raw);
        });
        colors->append(*item);
    }
    items->append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    auto* remove = Gtk::make_managed<Gtk::Button>("Delete Folder");
    remove->set_has_frame(false);
    remove->add_css_class("destructive-action");
    remove->add_css_class("sidebar-folder-menu-item");
    remove->signal_clicked().connect([this]() {
        menu_->popdown();
        if (actions_.onDelete) actions_.onDelete(folder_);
    });
    items->append(*remove);
    menu_->set_child(*items);
    menu_->set_has_arrow(false);
    menu_->set_parent(*this);
}

void SidebarFolderHeader::releaseMenu() {
    if (!menu_) return;
    menu_->unparent();
    menu_.reset();
}

void SidebarFolderHeader::showMenu() {
    if (!get_mapped()) return;  // a header off screen has nothing to point a menu at
    menu().popup();
}

Gtk::Popover& SidebarFolderHeader::menu() {
    if (!menu_) buildMenu();
    return *menu_;
}

}  // namespace tavrin
