/*
 * Builds the Settings window's sidebar of tab rows and swaps the pane beside it. The constructor
 * fills rows_ through addGroup, then follows the stored tab: showStoredTab runs once at start and
 * on every change of selectedSettingsTabKey. A row click goes through selectTab, which shows the
 * tab and then stores it. showTab marks exactly one row selected, drops the old pane and puts in a
 * fresh one from makePane, which builds some panes here and takes the rest from the SettingsPanes
 * builders.
 */
#include "settings/views/SettingsView.hpp"

#include "windows/views/AppVersionView.hpp"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include "ui/SymbolIcons.hpp"
#include "core/BuildConfig.hpp"
#include "core/MainQueue.hpp"
#include "core/UserDefaults.hpp"
#include "settings/views/GeminiSettingsView.hpp"
#include "settings/views/GeneralSettingsView.hpp"
#include "settings/views/PermissionsSettingsView.hpp"
#include "settings/views/SettingsEntryPane.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {

namespace {

// Rows carrying the "selected" class take the theme's selection colours; showTab moves that class
// between rows.
const char* const sidebarCss = R"(
.settings-sidebar { background-color: alpha(currentColor, 0.03); }
.settings-section-header { font-weight: bold; font-size: 0.9em; opacity: 0.6; }
button.settings-sidebar-row { padding: 8px 10px; border-radius: 8px; }
button.settings-sidebar-row.selected { background-color: @theme_selected_bg_color; color: @theme_selected_fg_color; }
)";

}  // namespace

// These strings are also the rows' accessible names and the title of the empty fallback pane.
const char* SettingsView::title(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general: return "General";
        case SettingsTab::profiles: return "Profiles";
        case SettingsTab::shortcuts: return "Shortcuts";
        case SettingsTab::gemini: return "Gemini";
        case SettingsTab::gems: return "Gems";
        case SettingsTab::bookmarks: return "Bookmarks";
        case SettingsTab::slashCommands: return "Slash Commands";
        case SettingsTab::workspaces: return "Workspaces";
        case SettingsTab::permissions: return "Permissions";
        case SettingsTab::support: return "Support";
    }
    // Reached only for an enum value outside the listed enumerators, which the switch cannot rule
    // out.
    return "";
}

// Names passed to SymbolIcons::image for the 16-pixel sidebar icons.
const char* SettingsView::symbol(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::general: return "gearshape";
        case SettingsTab::profiles: return "person.2";
        case SettingsTab::shortcuts: return "keyboard";
        case SettingsTab::gemini: return "bolt.fill";
        case SettingsTab::gems: return "sparkles";
        case SettingsTab::bookmarks: return "bookmark";
        case SettingsTab::slashCommands: return "command";
        case SettingsTab::workspaces: return "folder";
        case SettingsTab::permissions: return "lock.shield";
        case SettingsTab::support: return "questionmark.bubble";
    }
    return "";
}

SettingsView::SettingsView(Services services, SettingsPanes panes)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 0),
      services_(std::move(services)),
      panes_(std::move(panes)),
      detail_(Gtk::Orientation::VERTICAL, 0) {
    installStyleSheet(sidebarCss);
    set_size_request(contentWidth, contentHeight);

    auto* sidebar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    sidebar->set_size_request(sidebarWidth, -1);
    sidebar->set_hexpand(false);
    sidebar->add_css_class("settings-sidebar");
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // No horizontal scrolling keeps the sidebar at its requested width; the rows scroll vertically
    // once they outgrow the height.
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_vexpand(true);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    column->set_margin_start(14);
    column->set_margin_end(14);
    column->set_margin_top(8);
    column->set_margin_bottom(8);
    // The three groups list each of the ten tabs once (4 + 5 + 1), so rows_ holds every tab;
    // rows_.at in showStoredTab and the map handler would throw std::out_of_range for a tab left
    // out.
    addGroup(*column, "General",
             {SettingsTab::general, SettingsTab::profiles, SettingsTab::permissions, SettingsTab::shortcuts});
    addGroup(*column, "Features",
             {SettingsTab::gemini, SettingsTab::gems, SettingsTab::bookmarks, SettingsTab::slashCommands,
              SettingsTab::workspaces});
    addGroup(*column, "Help", {SettingsTab::support});
    scroller->set_child(*column);
    sidebar->append(*scroller);
    // The version caption; a triple click shows the version, build and application id.
    auto* version = Gtk::make_managed<AppVersionView>();
    version->set_hexpand(true);
    version->set_margin_bottom(8);
    sidebar->append(*version);

    append(*sidebar);
    append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::VERTICAL));
    detail_.set_hexpand(true);
    detail_.set_vexpand(true);
    append(detail_);

    // Connected before the first showStoredTab, so any later write of the key, from this window or
    // elsewhere, switches the pane.
    storedTabChanged_ =
        ObserverToken(services_.defaults.signalChanged(selectedSettingsTabKey).connect([this]() { showStoredTab(); }));
    // pane_ is still null here, so showTab builds a pane even when the stored tab equals the
    // initial selectedTab_.
    showStoredTab();
    // The keyboard starts on the shown pane's tab, not on the first one; from the main loop,
    // once the window is on screen (a focus taken while it maps loses the window its role in
    // the accessibility tree).
    signal_map().connect([this]() {
        MainQueue::afterLayout(lifetime_.wrap([this]() {
            // The window may have been unmapped again before this turn runs, so focus is taken
            // only while it is still mapped.
            if (get_mapped()) rows_.at(selectedTab_)->grab_focus();
        }));
    });
}

// One bold header label, then one flat button per tab; each button's handler captures its tab by
// value.
void SettingsView::addGroup(Gtk::Box& column, const char* groupTitle, std::initializer_list<SettingsTab> tabs) {
    auto* header = Gtk::make_managed<Gtk::Label>(groupTitle);
    header->set_xalign(0);
    header->add_css_class("settings-section-header");
    header->set_margin_start(10);
    header->set_margin_end(10);
    header->set_margin_top(14);
    header->set_margin_bottom(4);
    column.append(*header);
    for (SettingsTab tab : tabs) {
        auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        auto* image = SymbolIcons::image(symbol(tab), 16);
        image->set_size_request(20, -1);
        auto* label = Gtk::make_managed<Gtk::Label>(title(tab));
        label->set_xalign(0);
        content->append(*image);
        content->append(*label);
        auto* row = Gtk::make_managed<Gtk::Button>();
        row->set_child(*content);
        row->add_css_class("flat");
        row->add_css_class("settings-sidebar-row");
        setAccessibleLabel(*row, title(tab));
        row->signal_clicked().connect([this, tab]() { selectTab(tab); });
        // rows_ keeps plain pointers; the managed buttons belong to the column they are appended
        // to.
        rows_[tab] = row;
        column.append(*row);
    }
}

void SettingsView::selectTab(SettingsTab tab) {
    // The pane follows the user's choice; remembering it for the next opening may fail (a full
    // or read-only disk), which is only logged.
    showTab(tab);
    storeSettingsTab(services_.defaults, tab);
}

void SettingsView::showStoredTab() {
    showTab(storedSettingsTab(services_.defaults));
    // A tab chosen from elsewhere takes the keyboard with it.
    if (get_mapped()) rows_.at(selectedTab_)->grab_focus();
}

void SettingsView::showTab(SettingsTab tab) {
    // The null check lets the first call build a pane; showing the tab already on screen keeps its
    // pane and that pane's state.
    if (pane_ && tab == selectedTab_) return;
    selectedTab_ = tab;
    // Every row is visited, so exactly one ends up with the "selected" class and the accessible
    // selected state.
    for (auto& [rowTab, row] : rows_) {
        if (rowTab == tab) {
            row->add_css_class("selected");
        } else {
            row->remove_css_class("selected");
        }
        setAccessibleSelected(*row, rowTab == tab);
    }
    // Removing the managed pane from detail_ releases it, so nothing of a pane survives a change
    // of tab.
    if (pane_) detail_.remove(*pane_);
    pane_ = makePane(tab);
    pane_->set_hexpand(true);
    pane_->set_vexpand(true);
    detail_.append(*pane_);
}

Gtk::Widget* SettingsView::makePane(SettingsTab tab) {
    // A builder that is unset or returns nullptr gives an empty pane titled with the tab's name.
    auto fromBuilder = [&](const SettingsPanes::Builder& builder) -> Gtk::Widget* {
        if (builder) {
            if (Gtk::Widget* built = builder()) return built;
        }
        return Gtk::make_managed<SettingsEntryPane>(title(tab), "", std::vector<SettingsEntryPane::Entry>{});
    };
    switch (tab) {
        case SettingsTab::general:
            return Gtk::make_managed<GeneralSettingsView>(services_.loginItem, services_.updates, services_.defaults,
                                                          services_.notifications);
        case SettingsTab::profiles: return fromBuilder(panes_.profiles);
        case SettingsTab::shortcuts: return fromBuilder(panes_.shortcuts);
        case SettingsTab::gemini:
            return Gtk::make_managed<GeminiSettingsView>(services_.defaults, services_.notifications);
        case SettingsTab::gems: return fromBuilder(panes_.gems);
        case SettingsTab::bookmarks: return fromBuilder(panes_.bookmarks);
        case SettingsTab::slashCommands: return fromBuilder(panes_.slashCommands);
        case SettingsTab::workspaces: return fromBuilder(panes_.workspaces);
        case SettingsTab::permissions:
            return Gtk::make_managed<PermissionsSettingsView>(services_.permissions, services_.defaults,
                                                              services_.needsDesktopShortcut);
        case SettingsTab::support:
            // Without a supportInfo function the pane reads SupportInfo::current() instead.
            return Gtk::make_managed<SupportSettingsView>(
                services_.supportInfo ? services_.supportInfo() : SupportInfo::current(), services_.defaults,
                services_.support);
    }
    // Only an out-of-range tab gets here; it gets the empty fallback pane, titled "" by title().
    return fromBuilder({});
}

}  // namespace tavrin
