/*
 * Builds the palette widget and ties it to its view model. The search field feeds the model's
 * query. The model's filtered and selection signals drive `refreshRows` and `refreshSelection`,
 * and the recycled rows read their command by position from the model. Keys are caught on the
 * field before it handles them, and row clicks are deferred to the main loop. Both run paths end
 * in `choose`, which copies the entry, queues the close and then calls the host. The close itself
 * is queued wrapped in `lifetime_`.
 */
#include "commands/views/CommandPaletteView.hpp"

#include <string>

#include <gdk/gdkkeysyms.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/image.h>
#include <gtkmm/listitem.h>
#include <gtkmm/separator.h>
#include <gtkmm/signallistitemfactory.h>

#include "ui/SymbolIcons.hpp"
#include "ui/AccessibleLabel.hpp"
#include "bridge/PageRecentConversations.hpp"
#include "core/AppConstants.hpp"
#include "core/Logger.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

// The `in-window` class adds corners and shadow only when the palette floats in a window. Selected
// rows turn title and icon white, and the subtitle a softer white, against the selection colour.
constexpr const char* paletteStyles = R"css(
.command-palette {
  background-color: @theme_bg_color;
}
.command-palette.in-window {
  border-radius: 12px;
  box-shadow: 0 0 20px rgba(0, 0, 0, 0.33);
}
.command-palette entry.command-search {
  border: none;
  box-shadow: none;
  background: transparent;
}
.command-palette listview {
  background: transparent;
}
.command-palette listview row {
  border-radius: 6px;
  margin: 2px 4px;
}
.command-palette listview row:selected {
  background-color: @theme_selected_bg_color;
}
.command-palette listview row:selected label.command-title,
.command-palette listview row:selected image.command-icon {
  color: white;
}
.command-palette listview row:selected label.command-subtitle {
  color: rgba(255, 255, 255, 0.8);
}
.command-palette label.command-subtitle,
.command-palette image.command-icon {
  color: alpha(@theme_fg_color, 0.6);
}
.command-palette label.command-badge {
  font-size: smaller;
  padding: 3px 6px;
  border-radius: 4px;
  color: alpha(@theme_fg_color, 0.6);
  background-color: alpha(@theme_fg_color, 0.12);
}
)css";

// One recycled row: icon, title and subtitle, key badge.
class CommandRowView : public Gtk::Box {
public:
    // Built once per recycled slot by the factory's setup; `show` fills it again on every bind, so
    // nothing here depends on a command.
    CommandRowView() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), texts_(Gtk::Orientation::VERTICAL, 2) {
        set_margin_start(paletteRowHorizontalPadding);
        set_margin_end(paletteRowHorizontalPadding);
        set_margin_top(paletteRowVerticalPadding);
        set_margin_bottom(paletteRowVerticalPadding);
        icon_.add_css_class("command-icon");
        markDecorative(icon_);
        // A fixed 20-pixel icon column keeps the text starting at the same place in every row.
        icon_.set_size_request(20, -1);
        append(icon_);
        title_.add_css_class("command-title");
        title_.set_xalign(0.0f);
        title_.set_ellipsize(Pango::EllipsizeMode::END);
        title_.set_single_line_mode(true);
        subtitle_.add_css_class("command-subtitle");
        subtitle_.add_css_class("caption");
        subtitle_.set_xalign(0.0f);
        subtitle_.set_ellipsize(Pango::EllipsizeMode::END);
        texts_.set_hexpand(true);
        texts_.append(title_);
        texts_.append(subtitle_);
        append(texts_);
        badge_.add_css_class("command-badge");
        badge_.set_valign(Gtk::Align::CENTER);
        append(badge_);
    }

    // Every part is set, including hiding an absent subtitle or badge, because a recycled row may
    // still show the previous command's values.
    void show(const Command& command) {
        icon_.set_from_icon_name(SymbolIcons::iconName(command.iconName));
        title_.set_text(command.title);
        subtitle_.set_visible(command.subtitle.has_value());
        subtitle_.set_text(command.subtitle.value_or(""));
        const auto badge = command.badgeText();
        badge_.set_visible(badge.has_value());
        badge_.set_text(badge.value_or(""));
    }

private:
    Gtk::Image icon_;
    Gtk::Box texts_;
    Gtk::Label title_;
    Gtk::Label subtitle_;
    Gtk::Label badge_;
};

}  // namespace

// Makes the default model from the profile's database and the page's recent conversations, then
// takes the one construction path below.
CommandPaletteView::CommandPaletteView(PresentationContext context, std::shared_ptr<DatabaseManager> databaseManager,
                                       const std::shared_ptr<WebViewStore>& webViewStore, Callbacks callbacks)
    : CommandPaletteView(context,
                         std::make_unique<CommandPaletteViewModel>(
                             std::move(databaseManager), std::make_shared<PageRecentConversations>(webViewStore)),
                         std::move(callbacks)) {}

CommandPaletteView::CommandPaletteView(PresentationContext context, std::unique_ptr<CommandPaletteViewModel> viewModel,
                                       Callbacks callbacks)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      viewModel_(std::move(viewModel)),
      callbacks_(std::move(callbacks)),
      searchBar_(Gtk::Orientation::HORIZONTAL, 8) {
    build(context);
}

// `viewModel_` is the first member declared, so it is destroyed last. Without these disconnects, a
// signal it emits meanwhile would reach `refreshRows` or `refreshSelection` after the members they
// touch are gone.
CommandPaletteView::~CommandPaletteView() {
    filteredConnection_.disconnect();
    selectionConnection_.disconnect();
}

void CommandPaletteView::build(PresentationContext context) {
    installStyleSheet(paletteStyles);
    set_name("command-palette");
    add_css_class("command-palette");
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    // In a window the palette has a fixed size and stays centred. Otherwise it fills its parent in
    // both directions.
    if (context == PresentationContext::window) {
        add_css_class("in-window");
        set_size_request(paletteWidth, paletteHeight);
        set_hexpand(false);
        set_vexpand(false);
    } else {
        set_halign(Gtk::Align::FILL);
        set_valign(Gtk::Align::FILL);
        set_hexpand(true);
        set_vexpand(true);
    }

    searchBar_.set_margin(8);
    auto* glass = SymbolIcons::image("magnifyingglass");
    glass->add_css_class("dim-label");
    searchBar_.append(*glass);
    search_.add_css_class("command-search");
    search_.set_placeholder_text(placeholder);
    search_.set_hexpand(true);
    setAccessibleLabel(search_, "Search commands");
    searchBar_.append(search_);
    append(searchBar_);
    append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));

    error_.add_css_class("caption");
    error_.add_css_class("error");
    error_.set_margin(6);
    error_.set_wrap(true);
    error_.set_visible(false);
    append(error_);

    empty_.set_text(emptyText);
    empty_.add_css_class("dim-label");
    empty_.set_margin(12);
    empty_.set_vexpand(true);
    empty_.set_valign(Gtk::Align::START);
    append(empty_);

    // The chain is `rows_`, then the single selection, then the list view. Autoselect is off, so
    // the highlight only follows the model's `selectedIndex`. Unselect is allowed, so the invalid
    // position can clear it.
    rows_ = CommandPaletteRows::create();
    selection_ = Gtk::SingleSelection::create(rows_);
    selection_->set_autoselect(false);
    selection_->set_can_unselect(true);
    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* row = Gtk::make_managed<CommandRowView>();
        auto click = Gtk::GestureClick::create();
        // The position is read when the click ends, not here: the same list item is rebound to
        // other positions as the list scrolls.
        Gtk::ListItem* raw = item.get();
        // Run from the main loop: the host may take the palette down while it runs the entry.
        click->signal_released().connect([this, raw](int, double, double) {
            MainQueue::async(lifetime_.wrap([this, position = raw->get_position()] { runAt(position); }));
        });
        row->add_controller(click);
        item->set_child(*row);
        // List activation is off, so the click gesture is the only way a row runs.
        item->set_activatable(false);
    });
    factory->signal_bind().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
        auto* row = dynamic_cast<CommandRowView*>(item->get_child());
        const auto position = item->get_position();
        // A row is filled only while its position is inside the model's filtered entries;
        // otherwise it is left as it was.
        if (!row || position >= viewModel_->filteredCount()) return;
        const auto& command = viewModel_->filteredCommand(position);
        row->show(command);
        // The row GTK holds it in is what a screen reader meets: read by the command's title.
        if (auto* listRow = row->get_parent()) setAccessibleLabel(*listRow, command.title);
    });
    list_.set_model(selection_);
    list_.set_factory(factory);
    // The search field keeps the keyboard: the list never takes the focus.
    list_.set_can_focus(false);
    list_.set_focusable(false);
    list_.set_name("command-palette-list");
    setAccessibleLabel(list_, "Commands");
    scroller_.set_child(list_);
    scroller_.set_vexpand(true);
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_can_focus(false);
    append(scroller_);

    // Each edit passes the whole text to the model; the rows change only through the
    // filtered-changed connection below.
    search_.signal_changed().connect([this] { viewModel_->setSearchQuery(search_.get_text()); });
    // Up, Down, Return and Escape reach the palette before the field uses them.
    auto keys = Gtk::EventControllerKey::create();
    // Capture phase: the palette sees these keys before the entry handles them.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) {
            // Masking ignores other modifiers; Ctrl+Shift+Return still counts as Ctrl.
            const bool ctrl = (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
            switch (keyval) {
                case GDK_KEY_Escape: close(); return true;
                case GDK_KEY_Return:
                case GDK_KEY_KP_Enter:
                // All three Enter keys run the highlighted entry; Ctrl picks the new-panel
                // callback in `choose`.
                case GDK_KEY_ISO_Enter: run(ctrl); return true;
                case GDK_KEY_Up:
                // Returning true keeps the field from also acting on the arrow key.
                case GDK_KEY_KP_Up: viewModel_->moveSelection(-1); return true;
                case GDK_KEY_Down:
                case GDK_KEY_KP_Down: viewModel_->moveSelection(1); return true;
                default: return false;
            }
        },
        true);
    search_.add_controller(keys);

    filteredConnection_ = viewModel_->signalFilteredChanged().connect([this] { refreshRows(); });
    selectionConnection_ = viewModel_->signalSelectionChanged().connect([this] { refreshSelection(); });
    // Applies the model's current state once, since the connections above only see later changes.
    refreshRows();

    // Each opening makes a new palette: it loads and takes the focus when it comes on screen.
    signal_map().connect([this] {
        // Map can come again if the palette is hidden and shown. The load runs only the first
        // time, but the focus is taken each time.
        if (!loaded_) {
            loaded_ = true;
            viewModel_->refreshPalette();
        }
        focusSearch();
    });
}

// `reset` replaces every item, which drops the selection model's pick. So the highlight is
// reapplied last, after the empty text and error label follow the new count.
void CommandPaletteView::refreshRows() {
    const auto count = static_cast<guint>(viewModel_->filteredCount());
    rows_->reset(count);
    empty_.set_visible(count == 0);
    scroller_.set_visible(count != 0);
    const auto& error = viewModel_->errorMessage();
    error_.set_visible(error.has_value());
    error_.set_text(error.value_or(""));
    refreshSelection();
}

void CommandPaletteView::refreshSelection() {
    const int index = viewModel_->selectedIndex();
    // For example, index -1, or index 5 with 5 rows, clears the highlight instead of selecting a
    // missing item.
    if (index < 0 || index >= static_cast<int>(rows_->count())) {
        selection_->set_selected(GTK_INVALID_LIST_POSITION);
        return;
    }
    selection_->set_selected(static_cast<guint>(index));
    // Scrolls the list so the highlight stays visible as Up and Down move past the rows on screen.
    list_.activate_action("list.scroll-to-item", Glib::Variant<guint32>::create(static_cast<guint32>(index)));
}

// The text is not selected, so typing adds to the query rather than replacing it.
void CommandPaletteView::focusSearch() { search_.grab_focus_without_selecting(); }

void CommandPaletteView::run(bool inNewTab) {
    // Nothing is returned when no entry is highlighted, for example on an empty result. That case
    // is only logged.
    auto command = viewModel_->selectedCommand();
    if (!command) {
        Logger::shared().warning("No command found at index " + std::to_string(viewModel_->selectedIndex()));
        return;
    }
    choose(*command, inNewTab);
}

void CommandPaletteView::runAt(unsigned position) {
    // The click ran from the main loop, so the filter may have shrunk since; a position now past
    // the end does nothing.
    if (position >= viewModel_->filteredCount()) return;
    choose(viewModel_->filteredCommand(position), false);
}

void CommandPaletteView::choose(const Command& command, bool inNewTab) {
    // Copied first, because `command` refers into the model, which the callback may take down with
    // the palette.
    const Command chosen = command;
    // The new-panel callback is used only when asked for and set; otherwise Ctrl+Return acts like
    // Return.
    auto callback = inNewTab && callbacks_.onSelectCommandInNewTab ? callbacks_.onSelectCommandInNewTab
                                                                   : callbacks_.onSelectCommand;
    // `close` only queues `onClose`, so the host's callback runs first and the close follows from
    // the main loop.
    close();
    // The host may take the palette down while it runs the command: nothing of it is used after.
    if (callback) callback(chosen);
}

void CommandPaletteView::close() {
    // After the key or click that closes it has been handled.
    MainQueue::async(lifetime_.wrap([this] {
        if (callbacks_.onClose) callbacks_.onClose();
    }));
}

}  // namespace tavrin
