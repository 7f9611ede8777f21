/*
 * Builds the closing page of the walk-through as a fixed layout: a large seal icon, a title, a
 * wrapping subtitle, and then two columns of three feature rows side by side. The feature texts
 * come from two constant tables. column() turns one table into a vertical box, and featureRow()
 * builds each icon-and-text row in it, all as managed widgets that their parent boxes own. The
 * page keeps no state and connects to no signal, so it never changes after construction.
 */
#include "onboarding/views/CompletionStepView.hpp"

#include <gtkmm/label.h>

#include "ui/SymbolIcons.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

// Colours are theme colour names, so the success tint and the icon blend of selection and
// foreground colours follow light and dark themes.
const char* const css = R"(
.onboarding-success { color: @success_color; }
.onboarding-feature-icon { color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
)";

struct Feature {
    const char* icon;
    const char* title;
    const char* description;
};

// Each table must have exactly three entries, because column() takes a reference to a
// three-element array; a table of any other size fails to compile until that parameter changes.
constexpr Feature leftColumn[] = {
    {"bubble.left.and.bubble.right.fill", "Chat with Gemini", "Native interface for Google Gemini"},
    {"command", "Command Palette", "Execute commands quickly"},
    {"macwindow", "Workspaces", "Keep your contexts separated"},
};
constexpr Feature rightColumn[] = {
    {"bolt.circle.fill", "Slash Commands", "Create your own quick commands"},
    {"square.split.2x1.fill", "Multiple Panels", "Boost productivity with multitasking"},
    {"bookmark.fill", "Organize Conversations", "Save and bookmark your favorite chats"},
};

// The icon gets a fixed 30-pixel width at a 20-pixel size, so the texts of all rows start at the
// same left edge. It is aligned to the top so it stays beside the title when the text box is
// taller than the icon.
Gtk::Widget* featureRow(const Feature& feature) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    auto* icon = SymbolIcons::image(feature.icon, 20);
    icon->set_size_request(30, -1);
    icon->set_valign(Gtk::Align::START);
    icon->add_css_class("onboarding-feature-icon");
    row->append(*icon);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    auto* title = Gtk::make_managed<Gtk::Label>(feature.title);
    title->add_css_class("heading");
    title->set_halign(Gtk::Align::START);
    auto* description = Gtk::make_managed<Gtk::Label>(feature.description);
    description->add_css_class("caption");
    description->add_css_class("dim-label");
    description->set_halign(Gtk::Align::START);
    text->append(*title);
    text->append(*description);
    row->append(*text);
    return row;
}

// Rows are 16 pixels apart, in table order.
Gtk::Widget* column(const Feature (&features)[3]) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 16);
    for (const auto& feature : features) box->append(*featureRow(feature));
    return box;
}

}  // namespace

// Vertical centring keeps the content in the middle of the stack page whatever height the stack
// gets from its tallest page.
CompletionStepView::CompletionStepView() : Gtk::Box(Gtk::Orientation::VERTICAL, 24) {
    installStyleSheet(css);
    set_valign(Gtk::Align::CENTER);
    set_margin(16);
    auto* seal = SymbolIcons::image("checkmark.seal.fill", 80);
    seal->add_css_class("onboarding-success");
    append(*seal);
    auto* title = Gtk::make_managed<Gtk::Label>("Ready to start!");
    title->add_css_class("title-1");
    append(*title);
    auto* subtitle = Gtk::make_managed<Gtk::Label>("Sign in with your Google account to get started");
    subtitle->add_css_class("dim-label");
    subtitle->set_wrap(true);
    subtitle->set_justify(Gtk::Justification::CENTER);
    append(*subtitle);
    // The two columns sit in a centred row 40 pixels apart, leftColumn at the left.
    auto* features = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 40);
    features->set_halign(Gtk::Align::CENTER);
    features->set_margin_start(20);
    features->set_margin_end(20);
    features->set_margin_top(20);
    features->append(*column(leftColumn));
    features->append(*column(rightColumn));
    append(*features);
}

}  // namespace tavrin
