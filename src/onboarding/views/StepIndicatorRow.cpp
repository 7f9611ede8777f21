/*
 * Builds one row of the onboarding step list: a round badge holding the step's symbol, or a check
 * once the step is completed, beside the step's title, with a "Current" caption under the active
 * step's title. The static title and symbol lookups map each of the four steps to fixed text and
 * an icon name. The constructor reads those lookups and its two flags to choose which classes from
 * the style sheet below each widget gets.
 */
#include "onboarding/views/StepIndicatorRow.hpp"

#include <gtkmm/label.h>

#include "ui/SymbolIcons.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

// Installed by each row's constructor. A rule here only shows once the constructor tags a widget
// with its class. The badge is a 32 pixel circle because its radius is half its size.
const char* const css = R"(
.step-row.active { background: alpha(@theme_selected_bg_color, 0.08); }
.step-badge { min-width: 32px; min-height: 32px; border-radius: 16px; background: alpha(currentColor, 0.1); }
.step-badge.active { background: alpha(@theme_selected_bg_color, 0.2); color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
.step-badge.completed { background: alpha(@success_color, 0.2); color: @success_color; }
.step-title.active { font-weight: 600; }
.step-current { font-size: 0.75em; color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
)";

}  // namespace

const char* StepIndicatorRow::title(OnboardingStep step) {
    switch (step) {
        case OnboardingStep::welcome: return "Welcome to Tavrin";
        case OnboardingStep::permissions: return "Permissions";
        case OnboardingStep::hotkey: return "Global Quick Access";
        case OnboardingStep::completion: return "All Set!";
    }
    // Reached only for a value that none of the cases name; the label then shows empty text.
    return "";
}

const char* StepIndicatorRow::symbol(OnboardingStep step) {
    switch (step) {
        case OnboardingStep::welcome: return "sparkles";
        case OnboardingStep::permissions: return "lock.shield.fill";
        case OnboardingStep::hotkey: return "command.circle.fill";
        case OnboardingStep::completion: return "checkmark.seal.fill";
    }
    // Reached only for an unnamed value, which gives an empty icon name.
    return "";
}

StepIndicatorRow::StepIndicatorRow(OnboardingStep step, bool isActive, bool isCompleted)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 12) {
    installStyleSheet(css);
    add_css_class("step-row");
    if (isActive) add_css_class("active");
    set_margin_start(0);
    // The padding sits on an inner box rather than on the row. The active row's tint then reaches
    // its edges, while the content stays 16 pixels in from the sides and 12 from the top and
    // bottom.
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    inner->set_margin_start(16);
    inner->set_margin_end(16);
    inner->set_margin_top(12);
    inner->set_margin_bottom(12);
    inner->set_hexpand(true);

    auto* badge = Gtk::make_managed<Gtk::Box>();
    badge->add_css_class("step-badge");
    // Completed is checked before active, so a step that is both gets the green badge. Its title
    // still takes the active styling.
    if (isCompleted) {
        badge->add_css_class("completed");
    } else if (isActive) {
        badge->add_css_class("active");
    } else {
        badge->add_css_class("dim-label");
    }
    // A completed step swaps its own symbol for the check, so the badge changes with progress
    // while the title stays.
    auto* icon = SymbolIcons::image(isCompleted ? "checkmark" : symbol(step), 14);
    icon->set_size_request(32, 32);
    badge->append(*icon);
    // Both the icon and its box ask for 32 by 32, so the badge keeps the circle's size whatever
    // the 14 pixel glyph needs.
    badge->set_size_request(32, 32);
    badge->set_valign(Gtk::Align::CENTER);
    badge->set_halign(Gtk::Align::START);
    badge->set_hexpand(false);
    inner->append(*badge);

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    column->set_valign(Gtk::Align::CENTER);
    column->set_hexpand(true);
    auto* name = Gtk::make_managed<Gtk::Label>(title(step));
    name->set_halign(Gtk::Align::START);
    name->add_css_class("step-title");
    if (isActive) {
        name->add_css_class("active");
    } else {
        name->add_css_class("dim-label");
    }
    column->append(*name);
    // Only the active row gets this second line, which makes it a little taller than the others.
    if (isActive) {
        auto* current = Gtk::make_managed<Gtk::Label>("Current");
        current->set_halign(Gtk::Align::START);
        current->add_css_class("step-current");
        column->append(*current);
    }
    inner->append(*column);
    append(*inner);
}

}  // namespace tavrin
