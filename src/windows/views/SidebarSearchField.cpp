/*
 * Builds the search row: styles it, adds the magnifier and the borderless entry, and sends entry
 * changes to onChange_ and Escape to onExit. setText lets the owner write its stored query into
 * the field. settingText_ is raised around that write so the change signal it causes is not
 * reported back as typing.
 */
#include "windows/views/SidebarSearchField.hpp"

#include <gtkmm/eventcontrollerkey.h>

#include "ui/AccessibleLabel.hpp"
#include "ui/StyleSheet.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

SidebarSearchField::SidebarSearchField(const std::string& placeholder, std::function<void(const std::string&)> onChange,
                                       std::function<void()> onExit)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6), onChange_(std::move(onChange)) {
    installStyleSheet(
        "box.sidebar-search { padding: 6px 10px; border-radius: 6px; background-color: alpha(currentColor, 0.06); }"
        "box.sidebar-search entry { font-size: 12px; min-height: 0; padding: 0; background: none; border: none;"
        " box-shadow: none; outline: none; }");
    add_css_class("sidebar-search");
    auto* magnifier = SymbolIcons::image("magnifyingglass", 11);
    magnifier->add_css_class("dim-label");
    append(*magnifier);
    entry_.set_has_frame(false);
    entry_.set_placeholder_text(placeholder);
    entry_.set_hexpand(true);
    setAccessibleLabel(entry_, placeholder);
    entry_.signal_changed().connect([this]() {
        // Skipped while setText writes, so a refresh that restores the text does not call onChange
        // again and start another refresh.
        if (!settingText_ && onChange_) onChange_(entry_.get_text());
    });
    auto keys = Gtk::EventControllerKey::create();
    // Connected ahead of the default handler, so Escape is handled here before the entry's own key
    // handling; returning true stops it there, and returning false lets other keys pass on.
    keys->signal_key_pressed().connect(
        [onExit = std::move(onExit)](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape) return false;
            if (onExit) onExit();
            return true;
        },
        false);
    entry_.add_controller(keys);
    append(entry_);
}

void SidebarSearchField::setText(const std::string& text) {
    // Equal text is skipped, so a refresh during typing does not rewrite the entry under the
    // cursor.
    if (std::string(entry_.get_text()) == text) return;
    settingText_ = true;
    entry_.set_text(text);
    settingText_ = false;
}

}  // namespace tavrin
