/*
 * Shows a shared workspace model as an error bar, an empty state and a scrolled list of rows, and
 * sends every user action back to the model. The constructor builds all three parts once and
 * connects the model's change signal to rebuild(). rebuild() sets which parts are visible and
 * recreates every row through makeRow(). The widget asks the model to load each time it is mapped.
 * Button clicks, menu items and the Delete key never call the model directly: they go through
 * later(), which posts the call to the main queue wrapped by lifetime_.
 */
#include "commands/views/WorkspacesListContent.hpp"

#include <gdk/gdkkeysyms.h>
#include <giomm/menu.h>
#include <giomm/simpleactiongroup.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/image.h>

#include "ui/StepsCard.hpp"
#include "ui/SymbolIcons.hpp"
#include "ui/AccessibleLabel.hpp"
#include "commands/views/RowContextMenu.hpp"
#include "settings/AppShortcuts.hpp"

namespace tavrin {
namespace {

// Used for the rows' icon-only buttons: with no visible text, the accessible label is what names
// the button.
Gtk::Button* iconButton(const char* symbol, const std::string& label) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    setAccessibleLabel(*button, label);
    button->set_child(*SymbolIcons::image(symbol));
    button->set_has_frame(false);
    button->set_valign(Gtk::Align::CENTER);
    return button;
}

}  // namespace

WorkspacesListContent::WorkspacesListContent(std::shared_ptr<WorkspacesViewModel> viewModel,
                                             std::function<void(const Workspace&)> onLoadWorkspace)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      viewModel_(std::move(viewModel)),
      onLoadWorkspace_(std::move(onLoadWorkspace)),
      errorBar_(Gtk::Orientation::HORIZONTAL, 8),
      emptyState_(Gtk::Orientation::VERTICAL, 20) {
    set_name("workspaces-list");
    set_hexpand(true);
    set_vexpand(true);

    // The model's failures, until the user dismisses them.
    errorBar_.set_margin(8);
    auto* heading = Gtk::make_managed<Gtk::Label>("Error");
    heading->add_css_class("heading");
    errorBar_.append(*heading);
    errorText_.set_hexpand(true);
    errorText_.set_xalign(0.0f);
    errorText_.set_wrap(true);
    errorText_.add_css_class("error");
    errorBar_.append(errorText_);
    auto* ok = Gtk::make_managed<Gtk::Button>("OK");
    // Clearing the error goes through later(), like every other model call made from a handler.
    ok->signal_clicked().connect([this] { later([this] { viewModel_->clearErrorMessage(); }); });
    errorBar_.append(*ok);
    append(errorBar_);

    emptyState_.set_margin(20);
    emptyState_.set_valign(Gtk::Align::CENTER);
    emptyState_.set_vexpand(true);
    auto* symbol = SymbolIcons::image("square.grid.2x2", 48);
    symbol->add_css_class("dim-label");
    emptyState_.append(*symbol);
    auto* title = Gtk::make_managed<Gtk::Label>("No Workspaces Yet");
    title->add_css_class("title-2");
    emptyState_.append(*title);
    auto* steps = StepsCard::make({"1. Open a window", "2. Add new tabs with " + AppShortcuts::newTab.displayText(),
                                   "3. Open gems and conversations you want", "4. Click the icon to save your workspace"});
    emptyState_.append(*steps);
    append(emptyState_);

    list_.set_selection_mode(Gtk::SelectionMode::NONE);
    setAccessibleLabel(list_, "Workspaces");
    list_.add_css_class("rich-list");
    scroller_.set_child(list_);
    scroller_.set_vexpand(true);
    append(scroller_);

    // The list's delete action: Delete on a focused row.
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            // Returning false lets every other key go on to its usual handling.
            if (keyval != GDK_KEY_Delete && keyval != GDK_KEY_KP_Delete) return false;
            // A negative index means no row has focus, so the key is passed on.
            const int index = RowContextMenu::focusedRowIndex(list_);
            if (index < 0) return false;
            const auto offset = static_cast<std::size_t>(index);
            // The focused row's index is also its offset in the model's list, because rebuild()
            // appends exactly one row per workspace, in model order.
            later([this, offset] { viewModel_->deleteAtOffsets({offset}); });
            return true;
        },
        false);
    list_.add_controller(keys);

    // The connection is kept so that the destructor can cut it. The model is held through a shared
    // pointer and can outlive this widget.
    changed_ = viewModel_->signalChanged().connect([this] { rebuild(); });
    rebuild();
    // Runs on every map, not only the first, so each showing reloads the workspaces.
    signal_map().connect([this] { viewModel_->load(); });
}

WorkspacesListContent::~WorkspacesListContent() { changed_.disconnect(); }

std::string WorkspacesListContent::pinHelpText(bool isPinned, std::size_t pinnedCount) {
    // With a limit of 5 and 2 pinned, an unpinned workspace gets "Pin to Tray (2/5 pinned)" and a
    // pinned one "Unpin from Tray (2/5 pinned)". With 5 pinned, an unpinned one gets "Maximum of 5
    // pins reached".
    const std::string limit = std::to_string(WorkspacesViewModel::maxPinnedWorkspaces);
    const std::string count = " (" + std::to_string(pinnedCount) + "/" + limit + " pinned)";
    // A pinned workspace always gets the unpin text, even at the cap, because its button stays
    // enabled.
    if (isPinned) return "Unpin from Tray" + count;
    if (pinnedCount >= WorkspacesViewModel::maxPinnedWorkspaces) return "Maximum of " + limit + " pins reached";
    return "Pin to Tray" + count;
}

// For example, 3 becomes "3 Panels".
std::string WorkspacesListContent::panelCountText(std::size_t count) { return std::to_string(count) + " Panels"; }

void WorkspacesListContent::later(std::function<void()> action) {
    // Rows are rebuilt by what the action changes: never inside their own handlers.
    MainQueue::async(lifetime_.wrap(std::move(action)));
}

// Taking row 0 until none is left empties the list whatever its length. The error bar shows
// exactly while the model has a message; the empty string only clears stale text.
void WorkspacesListContent::rebuild() {
    const auto& error = viewModel_->errorMessage();
    errorBar_.set_visible(error.has_value());
    errorText_.set_text(error.value_or(""));

    while (auto* row = list_.get_row_at_index(0)) list_.remove(*row);
    const auto& workspaces = viewModel_->workspaces();
    // The empty state and the scroller are never shown together.
    emptyState_.set_visible(workspaces.empty());
    scroller_.set_visible(!workspaces.empty());
    // Read once so that every row's pin button judges the cap by the same count.
    const auto pinned = viewModel_->pinnedCount();
    for (const auto& workspace : workspaces) list_.append(*makeRow(workspace, pinned));
}

Gtk::Widget* WorkspacesListContent::makeRow(const Workspace& workspace, std::size_t pinnedCount) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    row->set_margin_top(6);
    row->set_margin_bottom(6);
    row->set_margin_start(8);
    row->set_margin_end(8);
    auto* symbol = SymbolIcons::image("square.grid.2x2");
    symbol->add_css_class("accent");
    symbol->set_size_request(24, -1);
    row->append(*symbol);

    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    texts->set_hexpand(true);
    auto* name = Gtk::make_managed<Gtk::Label>(workspace.name);
    name->set_xalign(0.0f);
    name->set_ellipsize(Pango::EllipsizeMode::END);
    name->add_css_class("heading");
    texts->append(*name);
    // Each saved URL counts as one panel.
    auto* count = Gtk::make_managed<Gtk::Label>(panelCountText(workspace.urls.size()));
    count->set_xalign(0.0f);
    count->add_css_class("dim-label");
    count->add_css_class("caption");
    texts->append(*count);
    row->append(*texts);

    // This group is inserted under the name "row" below, so the menu's "row.open", "row.pin" and
    // "row.delete" resolve to this workspace's handlers.
    auto actions = Gio::SimpleActionGroup::create();
    // Each handler keeps its own copy of the workspace, not a reference into the model's list.
    auto open = [this, workspace] {
        later([this, workspace] {
            if (onLoadWorkspace_) onLoadWorkspace_(workspace);
        });
    };
    auto pin = [this, workspace] { later([this, workspace] { viewModel_->togglePin(workspace); }); };
    auto remove = [this, workspace] { later([this, workspace] { viewModel_->deleteWorkspace(workspace); }); };
    actions->add_action("pin", pin);
    actions->add_action("delete", remove);
    auto menu = Gio::Menu::create();
    // Without a callback, the row has no open button, no open action and no open section in its
    // menu.
    if (onLoadWorkspace_) {
        actions->add_action("open", open);
        auto* button = iconButton("arrow.right.circle", "Open Workspace");
        button->set_tooltip_text("Open Workspace");
        button->signal_clicked().connect(open);
        row->append(*button);
        auto section = Gio::Menu::create();
        section->append("Open Workspace", "row.open");
        menu->append_section(section);
    }
    auto* pinButton = iconButton(workspace.isPinned ? "pin.fill" : "pin", workspace.isPinned ? "Unpin" : "Pin");
    if (!workspace.isPinned) pinButton->add_css_class("dim-label");
    pinButton->set_tooltip_text(pinHelpText(workspace.isPinned, pinnedCount));
    // Enabled when the workspace is pinned or the cap is not reached. With a limit of 5 and 5
    // pinned, only pinned rows' buttons respond.
    pinButton->set_sensitive(workspace.isPinned || pinnedCount < WorkspacesViewModel::maxPinnedWorkspaces);
    pinButton->signal_clicked().connect(pin);
    row->append(*pinButton);
    auto* deleteButton = iconButton("trash", "Delete Workspace");
    deleteButton->add_css_class("error");
    deleteButton->set_tooltip_text("Delete Workspace");
    deleteButton->signal_clicked().connect(remove);
    row->append(*deleteButton);

    auto section = Gio::Menu::create();
    section->append(workspace.isPinned ? "Unpin" : "Pin to Tray", "row.pin");
    section->append("Delete", "row.delete");
    menu->append_section(section);
    row->insert_action_group("row", actions);
    // The right-click menu lists open, when present, in its own section above pin and delete.
    RowContextMenu::attach(*row, menu);
    return row;
}

WorkspacesView::WorkspacesView(std::shared_ptr<DatabaseManager> databaseManager,
                               std::function<void(const Workspace&)> onLoadWorkspace)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8) {
    set_size_request(400, 300);
    set_margin_top(12);
    // The page makes its own model on the given database and hands it to the list through the
    // shared pointer.
    content_ = Gtk::make_managed<WorkspacesListContent>(
        std::make_shared<WorkspacesViewModel>(std::move(databaseManager)), std::move(onLoadWorkspace));
    append(*content_);
}

}  // namespace tavrin
