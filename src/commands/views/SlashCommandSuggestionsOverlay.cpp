/*
 * Draws the slash-command suggestions panel from the autocomplete manager's state. Each change
 * notice calls `refresh`. That either rebuilds every row from the current suggestions and slides
 * the panel in, or fades and slides it out with the old rows left in place. The widget's one
 * child, a revealer holding the panel, is parented, measured, allocated and unparented here. Width
 * is capped at `maxWidth` plus shadow room on both sides, and the panel is centred in the width
 * given.
 */
#include "commands/views/SlashCommandSuggestionsOverlay.hpp"

#include "ui/AccessibleLabel.hpp"

#include <algorithm>

#include <gdkmm/display.h>

#include "commands/SlashCommandAutocompleteManager.hpp"
#include "commands/SlashCommandSuggestionRow.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

// Matches the 200 ms opacity transition in the CSS, so slide and fade end together.
constexpr int transitionMilliseconds = 200;
// Room around the panel for its shadow.
constexpr int shadowRoom = 12;

// `leaving` fades the panel to transparent over the same 200 ms; `selected` recolours a row's
// name, folder pill and preview for the selection background.
constexpr const char* overlayStyles = R"css(
.slash-suggestions {
  padding: 12px;
  border-radius: 8px;
  background-color: alpha(@theme_bg_color, 0.9);
  box-shadow: 0 4px 10px rgba(0, 0, 0, 0.2);
  transition: opacity 200ms ease-in-out;
}
.slash-suggestions.leaving {
  opacity: 0;
}
.slash-suggestion-row {
  padding: 8px 12px;
  border-radius: 6px;
  background-color: transparent;
}
.slash-suggestion-row.selected {
  background-color: @theme_selected_bg_color;
}
.slash-suggestion-name {
  font-weight: bold;
  color: @theme_fg_color;
}
.slash-suggestion-folder {
  font-size: smaller;
  padding: 2px 6px;
  border-radius: 999px;
  color: alpha(@theme_fg_color, 0.6);
  background-color: alpha(@theme_fg_color, 0.09);
}
.slash-suggestion-preview {
  font-size: small;
  color: alpha(@theme_fg_color, 0.6);
}
.slash-suggestion-row.selected .slash-suggestion-name {
  color: white;
}
.slash-suggestion-row.selected .slash-suggestion-folder {
  color: rgba(255, 255, 255, 0.7);
  background-color: rgba(255, 255, 255, 0.2);
}
.slash-suggestion-row.selected .slash-suggestion-preview {
  color: rgba(255, 255, 255, 0.8);
}
)css";

}  // namespace

SlashCommandSuggestionsOverlay::SlashCommandSuggestionsOverlay(std::shared_ptr<SlashCommandAutocompleteManager> manager)
    : manager_(std::move(manager)), panel_(Gtk::Orientation::VERTICAL, 4) {
    setAccessibleLabel(*this, "Slash command suggestions");
    installStyleSheet(overlayStyles);
    set_name("slash-command-suggestions");
    // Clicks and hovers go through to the page underneath.
    set_can_target(false);
    set_can_focus(false);
    set_focusable(false);

    panel_.add_css_class("slash-suggestions");
    panel_.set_margin(shadowRoom);
    revealer_.set_transition_type(Gtk::RevealerTransitionType::SLIDE_UP);
    revealer_.set_transition_duration(transitionMilliseconds);
    revealer_.set_child(panel_);
    // `revealer_` is a plain member, not managed. This widget parents it directly and must
    // unparent it itself.
    revealer_.set_parent(*this);
    // The panel leaves while this widget is disposed: GTK finalizes a managed widget before its
    // C++ side goes, and a widget finalized with a child left holds freed memory.
    destroyConnection_ = signal_destroy().connect([this]() {
        if (revealer_.get_parent()) revealer_.unparent();
    });

    // Connected before the first `refresh`, so the manager's later changes also reach the panel;
    // the first call shows its current state.
    changed_ = manager_->signalChanged().connect(sigc::mem_fun(*this, &SlashCommandSuggestionsOverlay::refresh));
    refresh();
}

SlashCommandSuggestionsOverlay::~SlashCommandSuggestionsOverlay() {
    changed_.disconnect();
    // Owned from C++: the member goes before the base class is disposed.
    destroyConnection_.disconnect();
    // Skipped when the destroy handler already unparented it.
    if (revealer_.get_parent()) revealer_.unparent();
}

void SlashCommandSuggestionsOverlay::placeOverPage() {
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::END);
    // The panel keeps some room of its own for the shadow.
    set_margin_bottom(std::max(0, bottomPadding - shadowRoom));
}

void SlashCommandSuggestionsOverlay::refresh() {
    if (manager_->isShowing()) {
        // Rows are rebuilt on every notice while showing, because the highlight is a CSS class
        // fixed when a row is made.
        rebuildRows();
        panel_.remove_css_class("leaving");
        revealer_.set_reveal_child(true);
    } else {
        // The rows stay while the panel slides out.
        panel_.add_css_class("leaving");
        revealer_.set_reveal_child(false);
    }
}

void SlashCommandSuggestionsOverlay::rebuildRows() {
    // The panel lets go of the old rows before `rows_` forgets them; being managed, they go with
    // their parent's hold.
    for (auto& row : rows_) panel_.remove(*row.row);
    rows_.clear();
    const auto& suggestions = manager_->suggestions();
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        const auto content = SlashCommandSuggestionRow::from(suggestions[i]);
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
        row->add_css_class("slash-suggestion-row");
        // Only the row whose index equals the manager's selected index gets the highlight; -1
        // highlights none.
        if (static_cast<int>(i) == manager_->selectedIndex()) row->add_css_class("selected");
        row->set_hexpand(true);

        auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        auto* name = Gtk::make_managed<Gtk::Label>(content.displayName);
        name->add_css_class("slash-suggestion-name");
        name->set_xalign(0.0f);
        name->set_ellipsize(Pango::EllipsizeMode::END);
        name->set_valign(Gtk::Align::CENTER);
        header->append(*name);
        Gtk::Label* folder = nullptr;
        // A suggestion with no folder gets no pill, and its entry in `rows_` holds a null folder.
        if (content.folder) {
            folder = Gtk::make_managed<Gtk::Label>(*content.folder);
            folder->add_css_class("slash-suggestion-folder");
            folder->set_ellipsize(Pango::EllipsizeMode::END);
            folder->set_valign(Gtk::Align::CENTER);
            header->append(*folder);
        }
        row->append(*header);

        auto* preview = Gtk::make_managed<Gtk::Label>(content.preview);
        preview->add_css_class("slash-suggestion-preview");
        preview->set_xalign(0.0f);
        preview->set_wrap(true);
        preview->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
        preview->set_lines(2);
        preview->set_ellipsize(Pango::EllipsizeMode::END);
        // The preview shows the prompt text as written, with no markup interpreted.
        preview->set_use_markup(false);
        row->append(*preview);

        panel_.append(*row);
        rows_.push_back({row, name, folder, preview});
    }
}

// Height depends on width because the two-line preview wraps.
Gtk::SizeRequestMode SlashCommandSuggestionsOverlay::get_request_mode_vfunc() const {
    return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH;
}

void SlashCommandSuggestionsOverlay::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum,
                                                   int& natural, int& minimumBaseline, int& naturalBaseline) const {
    const int widest = maxWidth + 2 * shadowRoom;
    int childForSize = forSize;
    // A height asked for a width past the cap is measured at the cap, since allocation never gives
    // the child more. For example, with `maxWidth` 600, a width of 900 is measured at 624.
    if (orientation == Gtk::Orientation::VERTICAL && forSize >= 0) childForSize = std::min(forSize, widest);
    revealer_.measure(orientation, childForSize, minimum, natural, minimumBaseline, naturalBaseline);
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        // As wide as the content wants, never wider than the panel's limit.
        minimum = std::min(minimum, widest);
        // With `minimum` already capped, the clamp yields `widest`, so the natural width is the
        // full capped width.
        natural = std::clamp(widest, minimum, widest);
    }
    // The panel offers no baseline for alignment.
    minimumBaseline = -1;
    naturalBaseline = -1;
}

void SlashCommandSuggestionsOverlay::size_allocate_vfunc(int width, int height, int baseline) {
    const int childWidth = std::min(width, maxWidth + 2 * shadowRoom);
    // Centred horizontally. For example, a width of 1000 with a child width of 624 places the
    // child at x = 188, full height.
    Gtk::Allocation allocation((width - childWidth) / 2, 0, childWidth, height);
    revealer_.size_allocate(allocation, baseline);
}

}  // namespace tavrin
