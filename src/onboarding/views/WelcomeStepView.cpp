/*
 * Lays out the first onboarding page as one centred column: the application's icon at 100 pixels,
 * a title, a subtitle and a hint below. The trayHostPresent flag chooses both the title and the
 * hint. With a tray, the hint shows the small icon again with an arrow bobbing toward it. Without
 * one, it names the hot key and the command a user can bind; the hotKey text is used only in that
 * branch.
 */
#include "onboarding/views/WelcomeStepView.hpp"

#include <gtkmm/icontheme.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "ui/AccessibleLabel.hpp"
#include "ui/SymbolIcons.hpp"
#include "core/BuildConfig.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

// The arrow bobs up and down forever, pointing at the tray.
const char* const css = R"(
@keyframes onboarding-bob { from { margin-bottom: 0; margin-top: 8px; } to { margin-bottom: 8px; margin-top: 0; } }
.onboarding-arrow { color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); animation: onboarding-bob 0.8s ease-in-out infinite alternate; }
.onboarding-tray-icon { color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
)";

// The application's own icon when the theme has it, else the tray's symbol.
Gtk::Image* appIcon(Gtk::Widget& context, int size) {
    auto* image = Gtk::make_managed<Gtk::Image>();
    auto theme = Gtk::IconTheme::get_for_display(context.get_display());
    // The theme is the one for the display the context widget reports. When the theme lacks the
    // application id, or no theme comes back, the tray symbol's icon name is used instead.
    image->set_from_icon_name(theme && theme->has_icon(build::appId) ? build::appId
                                                                     : SymbolIcons::iconName("sparkles"));
    image->set_pixel_size(size);
    return image;
}

// Centres and wraps the text. A null cssClass leaves the label unstyled, as the hot-key line uses
// it.
Gtk::Label* centred(const char* text, const char* cssClass) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_justify(Gtk::Justification::CENTER);
    label->set_wrap(true);
    if (cssClass) label->add_css_class(cssClass);
    return label;
}

}  // namespace

WelcomeStepView::WelcomeStepView(bool trayHostPresent, const std::string& hotKey)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 24) {
    installStyleSheet(css);
    set_valign(Gtk::Align::CENTER);
    set_margin(16);
    auto* icon = appIcon(*this, 100);
    markDecorative(*icon);
    icon->set_margin_bottom(8);
    append(*icon);
    auto* title = centred(trayHostPresent ? "Tavrin lives in your tray" : "Tavrin is one key away", "title-1");
    append(*title);
    auto* subtitle = centred("Your AI assistant always at hand", "dim-label");
    subtitle->set_margin_start(40);
    subtitle->set_margin_end(40);
    append(*subtitle);

    auto* hint = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    hint->set_margin_top(20);
    if (trayHostPresent) {
        auto* trayIcon = appIcon(*this, 24);
        markDecorative(*trayIcon);
        trayIcon->add_css_class("onboarding-tray-icon");
        hint->append(*trayIcon);
        // The arrow points up at the icon above it. Its keyframes trade an 8 pixel top margin for
        // an 8 pixel bottom margin over 0.8 seconds and then run back the other way, so it keeps
        // moving up and down.
        auto* arrow = SymbolIcons::image("arrow.up", 20);
        arrow->add_css_class("onboarding-arrow");
        hint->append(*arrow);
        hint->append(*centred("Look for this icon in your desktop's tray", "caption"));
    } else {
        // No tray on this desktop: nothing to point at, so say which keys open Tavrin.
        hint->append(*centred(("Press " + hotKey + " anywhere to open Tavrin.").c_str(), nullptr));
        auto* command = centred("Your desktop shows no tray icons. To open Tavrin with a key of your own, bind the "
                                "command \"tavrin --toggle\" to it in your desktop's keyboard settings.",
                                "caption");
        // Selectable so the command can be copied. It is capped at 50 characters wide, so the long
        // sentence wraps into a narrow block under the shorter line above.
        command->set_selectable(true);
        command->set_max_width_chars(50);
        hint->append(*command);
    }
    append(*hint);
}

}  // namespace tavrin
