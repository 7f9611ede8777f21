/*
 * Shows a sheet of shortcuts from viewModel_, grouped into sections that collapse, with a search
 * field on top. Typing passes the text to viewModel_, whose change signal runs rebuild. rebuild
 * clears sections_ and recreates every header and row from filteredSections. Collapsed state lives
 * in collapsedSections_, keyed by section name, so it survives rebuilds; while a search is active
 * it is ignored. Done, Return, and Escape on an empty field all go through dismiss, which closes
 * the enclosing window.
 */
#include "settings/views/ShortcutsView.hpp"
#include "ui/AccessibleLabel.hpp"

#include <glibmm/ustring.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/shortcutcontroller.h>
#include <gtkmm/window.h>

#include "ui/SymbolIcons.hpp"
#include "core/MainQueue.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

const char* const css = R"(
.tavrin-accent { color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
.shortcuts-cap { font-size: 0.85em; font-weight: 500; min-width: 22px; min-height: 22px; padding: 0 4px;
                 border-radius: 5px; background: alpha(currentColor, 0.08); }
.shortcuts-count { font-size: 0.75em; padding: 2px 6px; border-radius: 4px; background: alpha(currentColor, 0.06); }
.shortcuts-section-name { font-weight: 600; }
)";

// One keycap label; modifiers and the key each get their own.
Gtk::Label* cap(const std::string& text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->add_css_class("shortcuts-cap");
    return label;
}

// Example: modifiers {"Ctrl", "Shift"} and key "k" give the name, then caps Ctrl, Shift, K. The 44
// start margin matches the section dividers.
Gtk::Widget* shortcutRow(const Shortcut& shortcut) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    row->set_margin_start(44);
    row->set_margin_end(16);
    row->set_margin_top(5);
    row->set_margin_bottom(5);
    auto* name = Gtk::make_managed<Gtk::Label>(shortcut.name);
    name->set_hexpand(true);
    name->set_halign(Gtk::Align::START);
    row->append(*name);
    auto* caps = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 3);
    caps->set_valign(Gtk::Align::CENTER);
    for (const auto& modifier : shortcut.modifiers) caps->append(*cap(modifier));
    // Glib::ustring uppercases by character, so non-ASCII key names convert correctly.
    caps->append(*cap(Glib::ustring(shortcut.key).uppercase()));
    row->append(*caps);
    return row;
}

}  // namespace

// The default constructor delegates to the shared preferences.
ShortcutsView::ShortcutsView() : ShortcutsView(ShortcutPreferences::shared()) {}

ShortcutsView::ShortcutsView(const ShortcutPreferences& preferences)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), viewModel_(preferences) {
    installStyleSheet(css);
    set_size_request(width, height);

    auto* titleBar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    titleBar->set_margin_start(16);
    titleBar->set_margin_end(16);
    titleBar->set_margin_top(12);
    titleBar->set_margin_bottom(12);
    auto* done = Gtk::make_managed<Gtk::Button>("Done");
    done->add_css_class("suggested-action");
    done->signal_clicked().connect([this]() { dismiss(); });
    done->set_hexpand(true);
    // hexpand with END alignment pushes the single Done button to the bar's right edge.
    done->set_halign(Gtk::Align::END);
    titleBar->append(*done);
    append(*titleBar);

    // The search entry's own property: it is no Gtk::Entry, whatever gtkmm 4.8 offers.
    search_.property_placeholder_text() = "Search shortcuts...";
    setAccessibleLabel(search_, "Search shortcuts");
    search_.set_margin_start(16);
    search_.set_margin_end(16);
    search_.set_margin_bottom(8);
    // Typing filters at once, as in GNOME's own shortcuts windows.
    signal_map().connect([this]() { search_.grab_focus(); });
    search_.signal_search_changed().connect([this]() { viewModel_.setSearchText(search_.get_text()); });
    // Return is the sheet's default action, also from the search field.
    search_.signal_activate().connect([this]() { dismiss(); });
    // Escape in the field clears the search first, then closes the sheet.
    search_.signal_stop_search().connect([this]() {
        // Clearing the text also fires search_changed, which resets the view model's search.
        if (!search_.get_text().empty()) {
            search_.set_text("");
        } else {
            dismiss();
        }
    });
    append(search_);
    append(*Gtk::make_managed<Gtk::Separator>());

    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_vexpand(true);
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    sections_.set_margin_top(8);
    sections_.set_margin_bottom(8);
    scroller->set_child(sections_);
    append(*scroller);

    auto shortcuts = Gtk::ShortcutController::create();
    // The controller sits on the sheet itself, so Return closes it from any focused widget inside,
    // not only from the search field.
    shortcuts->set_scope(Gtk::ShortcutScope::MANAGED);
    shortcuts->add_shortcut(
        Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Return),
                              Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                  dismiss();
                                  // Returning true marks the key as handled.
                                  return true;
                              })));
    add_controller(shortcuts);

    // Connected before the first rebuild, so every later search change redraws the list.
    viewModel_.signalSearchTextChanged().connect(sigc::mem_fun(*this, &ShortcutsView::rebuild));
    rebuild();
}

void ShortcutsView::toggleSection(const std::string& section) {
    // erase returns 0 when the name was not collapsed, and then it is inserted; so each call flips
    // the state. Example: "Chat" collapsed → erased → shown.
    if (!collapsedSections_.erase(section)) collapsedSections_.insert(section);
    rebuild();
}

void ShortcutsView::dismiss() {
    // If the root is not a Gtk::Window, or there is no root yet, the cast gives null and nothing
    // closes.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) window->close();
}

void ShortcutsView::rebuild() {
    while (auto* child = sections_.get_first_child()) sections_.remove(*child);
    // A search shows every matching row, even in collapsed sections, whose chevron still points
    // right.
    const bool searching = !viewModel_.searchText().empty();
    for (const auto& section : viewModel_.filteredSections()) {
        const bool collapsed = isCollapsed(section.name);
        auto* header = Gtk::make_managed<Gtk::Button>();
        header->add_css_class("flat");
        auto* label = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        label->set_margin_start(8);
        label->set_margin_end(8);
        label->set_margin_top(4);
        label->set_margin_bottom(4);
        auto* icon = SymbolIcons::image(section.icon);
        icon->set_size_request(20, -1);
        icon->add_css_class("tavrin-accent");
        auto* name = Gtk::make_managed<Gtk::Label>(section.name);
        name->add_css_class("shortcuts-section-name");
        // The count is the section's shortcuts after filtering, so it shrinks as the search
        // narrows.
        auto* count = Gtk::make_managed<Gtk::Label>(std::to_string(section.shortcuts.size()));
        count->add_css_class("shortcuts-count");
        count->add_css_class("dim-label");
        auto* spacer = Gtk::make_managed<Gtk::Box>();
        spacer->set_hexpand(true);
        auto* chevron = SymbolIcons::image(collapsed ? "chevron.right" : "chevron.down");
        chevron->add_css_class("dim-label");
        label->append(*icon);
        label->append(*name);
        label->append(*count);
        label->append(*spacer);
        label->append(*chevron);
        header->set_child(*label);
        setAccessibleLabel(*header, section.name);
        // The name is copied into the lambda because the section belongs to the filteredSections
        // result, which is not kept after the loop.
        header->signal_clicked().connect([this, name = section.name]() {
            // Rebuilding destroys this button; leave its handler first.
            MainQueue::async(lifetime_.wrap([this, name]() { toggleSection(name); }));
        });
        sections_.append(*header);
        if (!collapsed || searching) {
            auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
            rows->set_margin_bottom(4);
            for (const auto& shortcut : section.shortcuts) rows->append(*shortcutRow(shortcut));
            sections_.append(*rows);
        }
        // Every section, the last included, is followed by a divider indented to the rows'
        // 44-pixel start.
        auto* divider = Gtk::make_managed<Gtk::Separator>();
        divider->set_margin_start(44);
        sections_.append(*divider);
    }
}

}  // namespace tavrin
