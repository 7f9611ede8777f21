/*
 * Builds the permissions page: an Accessibility card and a microphone card, a note under them, and
 * a fixed line on how the hot key works in this session. refresh rebuilds the cards and the note
 * from the view model after every change it signals, and each card's button calls the view model's
 * matching request method. While Accessibility is missing, the note offers a restart. When only
 * the microphone is missing, it shows a short hint. With both granted, the note is empty.
 */
#include "onboarding/views/PermissionsStepView.hpp"
#include "ui/AccessibleLabel.hpp"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "ui/SymbolIcons.hpp"
#include "onboarding/OnboardingViewModel.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

// A granted card carries both permission-card and granted, so the later rule overrides only the
// background and border.
const char* const css = R"(
.tavrin-accent { color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
.permission-card { padding: 14px; border-radius: 12px; background: alpha(currentColor, 0.04);
                   border: 1px solid alpha(currentColor, 0.1); }
.permission-card.granted { background: alpha(@success_color, 0.06); border: 1px solid alpha(@success_color, 0.3); }
.permission-granted { color: @success_color; }
.permission-badge { font-size: 0.75em; font-weight: 600; padding: 2px 6px; border-radius: 999px; }
.permission-badge.required { color: @error_color; background: alpha(@error_color, 0.15); }
.permission-badge.optional { background: alpha(currentColor, 0.1); }
.permission-warning { color: @warning_color; }
)";

// The fixed text and style of one card. prominent marks the card whose missing state gets the
// accent icon colour and a suggested-action button.
struct Card {
    const char* title;
    const char* badge;
    const char* badgeClass;
    const char* description;
    const char* grantedIcon;
    const char* missingIcon;
    const char* button;
    bool prominent;
};

constexpr Card accessibilityCard = {
    "Accessibility",  "Required",         "required",     "Detect keyboard shortcuts and manage windows.",
    "lock.open.fill", "lock.shield.fill", "Grant Access", true};
constexpr Card microphoneCard = {"Microphone", "Optional",       "optional",         "Use voice input with Gemini.",
                                 "mic.fill",   "mic.slash.fill", "Allow Microphone", false};

Gtk::Label* caption(const char* text, bool small) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->add_css_class("caption");
    label->add_css_class("dim-label");
    if (small) label->add_css_class("small");
    label->set_wrap(true);
    label->set_justify(Gtk::Justification::CENTER);
    return label;
}

// Builds one of two shapes. When granted: the granted icon in the success colour and a "Granted"
// mark, with no button. Otherwise: the missing icon, coloured accent if prominent or dimmed if
// not, and a button that runs request.
Gtk::Widget* card(const Card& card, bool granted, std::function<void()> request) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
    box->add_css_class("permission-card");
    if (granted) box->add_css_class("granted");
    auto* icon = SymbolIcons::image(granted ? card.grantedIcon : card.missingIcon, 22);
    icon->set_size_request(32, -1);
    icon->add_css_class(granted ? "permission-granted" : (card.prominent ? "tavrin-accent" : "dim-label"));
    box->append(*icon);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    text->set_hexpand(true);
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    auto* title = Gtk::make_managed<Gtk::Label>(card.title);
    title->add_css_class("heading");
    auto* badge = Gtk::make_managed<Gtk::Label>(card.badge);
    badge->add_css_class("permission-badge");
    badge->add_css_class(card.badgeClass);
    badge->set_valign(Gtk::Align::CENTER);
    line->append(*title);
    line->append(*badge);
    text->append(*line);
    auto* description = Gtk::make_managed<Gtk::Label>(card.description);
    description->add_css_class("caption");
    description->add_css_class("dim-label");
    description->set_halign(Gtk::Align::START);
    text->append(*description);
    box->append(*text);
    if (granted) {
        auto* state = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
        state->add_css_class("permission-granted");
        state->append(*SymbolIcons::image("checkmark.circle.fill"));
        state->append(*Gtk::make_managed<Gtk::Label>("Granted"));
        state->set_valign(Gtk::Align::CENTER);
        box->append(*state);
    } else {
        auto* button = Gtk::make_managed<Gtk::Button>(card.button);
        if (card.prominent) button->add_css_class("suggested-action");
        button->set_valign(Gtk::Align::CENTER);
        // request is moved into the button's handler, so only a card that is still missing keeps
        // it.
        button->signal_clicked().connect(std::move(request));
        box->append(*button);
    }
    return box;
}

}  // namespace

PermissionsStepView::PermissionsStepView(OnboardingViewModel& viewModel, std::function<void()> restart)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 20), viewModel_(viewModel), restart_(std::move(restart)) {
    installStyleSheet(css);
    set_valign(Gtk::Align::CENTER);
    set_margin(16);
    auto* title = Gtk::make_managed<Gtk::Label>("Permissions");
    title->add_css_class("title-1");
    append(*title);
    auto* subtitle = Gtk::make_managed<Gtk::Label>("Tavrin needs some permissions to work at its best.");
    subtitle->add_css_class("dim-label");
    subtitle->set_margin_start(40);
    subtitle->set_margin_end(40);
    append(*subtitle);
    cards_.set_margin_start(40);
    cards_.set_margin_end(40);
    cards_.set_margin_top(8);
    append(cards_);
    note_.set_margin_start(40);
    note_.set_margin_end(40);
    append(note_);

    // What the hot key needs here: nothing on X11; on Wayland, a desktop shortcut.
    const char* session =
        viewModel_.session() == OnboardingViewModel::Session::x11
            ? "On this desktop the global hot key needs no permission."
            : "On Wayland, add a shortcut in your desktop's keyboard settings that runs \"tavrin --toggle\" "
              "to show or hide Tavrin from anywhere.";
    auto* sessionNote = caption(session, false);
    sessionNote->set_margin_start(40);
    sessionNote->set_margin_end(40);
    append(*sessionNote);

    // Connected before the first refresh, so no change between building the page and showing it is
    // missed.
    viewModel_.signalChanged().connect(sigc::mem_fun(*this, &PermissionsStepView::refresh));
    refresh();
}

void PermissionsStepView::refresh() {
    while (auto* child = cards_.get_first_child()) cards_.remove(*child);
    while (auto* child = note_.get_first_child()) note_.remove(*child);
    const bool accessibility = viewModel_.hasAccessibilityPermission();
    const bool microphone = viewModel_.hasMicrophonePermission();
    // The request lambdas capture this; they live in buttons inside cards_, which this page holds.
    cards_.append(*card(accessibilityCard, accessibility, [this]() { viewModel_.requestAccessibilityPermission(); }));
    cards_.append(*card(microphoneCard, microphone, [this]() { viewModel_.requestMicrophonePermission(); }));

    // The restart offer shows only while Accessibility is missing, whatever the microphone state.
    if (!accessibility) {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
        auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        heading->set_halign(Gtk::Align::CENTER);
        heading->add_css_class("permission-warning");
        heading->append(*SymbolIcons::image("exclamationmark.triangle.fill"));
        auto* action = Gtk::make_managed<Gtk::Label>("Action Required");
        action->add_css_class("caption");
        heading->append(*action);
        box->append(*heading);
        box->append(*caption("You can change this later in your desktop's settings.", true));
        auto* divider = Gtk::make_managed<Gtk::Separator>();
        divider->set_margin_top(4);
        divider->set_margin_bottom(4);
        box->append(*divider);
        box->append(*caption("Already granted? Restart the app to apply.", false));
        auto* restart = Gtk::make_managed<Gtk::Button>();
        auto* restartContent = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
        restartContent->append(*SymbolIcons::image("arrow.clockwise"));
        restartContent->append(*Gtk::make_managed<Gtk::Label>("Restart Tavrin"));
        restart->set_child(*restartContent);
        setAccessibleLabel(*restart, "Restart Tavrin");
        restart->set_halign(Gtk::Align::CENTER);
        // An empty restart_ turns the button into a no-op.
        restart->signal_clicked().connect([this]() {
            if (restart_) restart_();
        });
        box->append(*restart);
        note_.append(*box);
    } else if (!microphone) {
        note_.append(*caption("You can enable this anytime in your desktop's settings.", true));
    }
}

}  // namespace tavrin
