/*
 * Builds the hot-key page and keeps it in step with three sources. Shortcut preference changes and
 * hot-key registration changes run refreshKeys, which rebuilds the key caps and shows any
 * registration problem. View-model changes run refreshTest, which swaps the state icon and the
 * test box between waiting and passed. Two stacks carry the switching: shortcutArea_ alternates
 * the key caps with an in-place recorder through setCustomizing, and testBox_ alternates the two
 * test boxes. Both refresh methods run once at the end of the constructor, after the signals are
 * connected, so the page starts from the current values.
 */
#include "onboarding/views/HotkeyStepView.hpp"
#include "ui/AccessibleLabel.hpp"

#include "ui/SymbolIcons.hpp"
#include "onboarding/OnboardingViewModel.hpp"
#include "onboarding/views/KeyboardKeyView.hpp"
#include "platform/hotkey/HotKeyCenter.hpp"
#include "settings/CarbonKeys.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "settings/views/GlobalHotkeyRecorderWidget.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

// A passed test box carries both hotkey-test and passed, so the second rule overrides only
// background and colour and keeps the padding and rounding.
const char* const css = R"(
.hotkey-test { padding: 12px 18px; border-radius: 12px; background: alpha(@theme_selected_bg_color, 0.1); }
.hotkey-test.passed { background: alpha(@success_color, 0.1); color: @success_color; }
.hotkey-state-passed { color: @success_color; }
.hotkey-state-waiting { color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); }
.hotkey-problem { color: @error_color; }
)";

// Every label made here wraps and is centred; a caller that needs one line turns wrapping off
// afterwards, as the success heading does.
Gtk::Label* label(const char* text, std::initializer_list<const char*> classes) {
    auto* created = Gtk::make_managed<Gtk::Label>(text);
    for (const char* cssClass : classes) created->add_css_class(cssClass);
    created->set_wrap(true);
    created->set_justify(Gtk::Justification::CENTER);
    return created;
}

}  // namespace

HotkeyStepView::HotkeyStepView(OnboardingViewModel& viewModel, ShortcutPreferences& preferences, HotKeyCenter& hotKeys)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 24), viewModel_(viewModel), preferences_(preferences), hotKeys_(hotKeys) {
    installStyleSheet(css);
    set_valign(Gtk::Align::CENTER);
    set_margin(16);
    stateIcon_.set_halign(Gtk::Align::CENTER);
    append(stateIcon_);
    append(*label("Open Tavrin from anywhere", {"title-1"}));
    auto* subtitle = label("Use the global shortcut to instantly invoke Tavrin", {"dim-label"});
    subtitle->set_margin_start(40);
    subtitle->set_margin_end(40);
    append(*subtitle);

    // The key caps with "Customize", or the recorder with "Done". The stack unmaps the page it
    // doesn't show, so the recorder listens only while it is visible.
    auto* caps = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    caps->set_margin_top(8);
    caps->set_margin_bottom(8);
    keyCaps_.set_halign(Gtk::Align::CENTER);
    caps->append(keyCaps_);
    auto* customize = Gtk::make_managed<Gtk::Button>("Customize");
    customize->add_css_class("flat");
    customize->set_halign(Gtk::Align::CENTER);
    // Only the stack's visible page changes; the recorder widget is built once below and kept for
    // the page's lifetime.
    customize->signal_clicked().connect([this]() { setCustomizing(true); });
    caps->append(*customize);
    problem_.add_css_class("hotkey-problem");
    problem_.add_css_class("caption");
    problem_.set_wrap(true);
    problem_.set_justify(Gtk::Justification::CENTER);
    problem_.set_max_width_chars(60);
    caps->append(problem_);

    auto* recorder = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
    // The recorder writes to the same preferences and hot-key centre that refreshKeys listens to,
    // so a newly recorded shortcut shows in the key caps when the user presses Done.
    auto* widget = Gtk::make_managed<GlobalHotkeyRecorderWidget>(preferences_, hotKeys_);
    widget->set_size_request(300, -1);
    widget->set_halign(Gtk::Align::CENTER);
    recorder->append(*widget);
    auto* done = Gtk::make_managed<Gtk::Button>("Done");
    done->add_css_class("flat");
    done->set_halign(Gtk::Align::CENTER);
    done->signal_clicked().connect([this]() { setCustomizing(false); });
    recorder->append(*done);

    shortcutArea_.add(*caps, "keys");
    shortcutArea_.add(*recorder, "recorder");
    shortcutArea_.set_transition_type(Gtk::StackTransitionType::CROSSFADE);
    // As tall as the taller of the two, so the window keeps its size while the recorder listens.
    shortcutArea_.set_vhomogeneous(true);
    append(shortcutArea_);

    auto* waiting = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    waiting->add_css_class("hotkey-test");
    waiting->append(*label("Try it now!", {"heading"}));
    waiting->append(*label("Press the shortcut above to continue", {"caption", "dim-label"}));
    auto* passed = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    passed->add_css_class("hotkey-test");
    passed->add_css_class("passed");
    passed->append(*SymbolIcons::image("checkmark.circle.fill"));
    auto* perfect = label("Perfect! You've learned the shortcut", {"heading"});
    perfect->set_wrap(false);
    passed->append(*perfect);
    testBox_.add(*waiting, "waiting");
    testBox_.add(*passed, "passed");
    testBox_.set_transition_type(Gtk::StackTransitionType::CROSSFADE);
    testBox_.set_halign(Gtk::Align::CENTER);
    // With homogeneous width off, the test stack takes the width of the box on show instead of the
    // width of the wider success box.
    testBox_.set_hhomogeneous(false);
    append(testBox_);

    // refreshKeys follows both the chosen keys and whether the desktop accepted them. refreshTest
    // runs on every view-model change, including permission changes, and then rebuilds the same
    // icon again.
    preferences_.signalCarbonModifiersChanged().connect(sigc::mem_fun(*this, &HotkeyStepView::refreshKeys));
    hotKeys_.signalRegistrationChanged().connect(sigc::mem_fun(*this, &HotkeyStepView::refreshKeys));
    viewModel_.signalChanged().connect(sigc::mem_fun(*this, &HotkeyStepView::refreshTest));
    refreshKeys();
    refreshTest();
}

void HotkeyStepView::setCustomizing(bool customizing) {
    isCustomizing_ = customizing;
    shortcutArea_.set_visible_child(customizing ? "recorder" : "keys");
}

void HotkeyStepView::refreshKeys() {
    while (auto* child = keyCaps_.get_first_child()) keyCaps_.remove(*child);
    for (const auto& modifier : preferences_.modifierSymbols()) {
        keyCaps_.append(*Gtk::make_managed<KeyboardKeyView>(modifier));
        auto* plus = Gtk::make_managed<Gtk::Label>("+");
        plus->add_css_class("dim-label");
        keyCaps_.append(*plus);
    }
    // A key code with no known key shows as a "?" cap, so the row never ends in a bare plus.
    const auto key = CarbonKeys::keyForCarbonKeyCode(preferences_.carbonKeyCode());
    keyCaps_.append(*Gtk::make_managed<KeyboardKeyView>(key ? std::string(key->displayName) : std::string("?")));
    // The whole shortcut gets one accessible label, so it is read as one string instead of as
    // separate caps.
    setAccessibleLabel(keyCaps_, preferences_.displayString());
    const auto& problem = hotKeys_.registrationProblem();
    // The label hides when the problem text is empty, so a registered hot key shows only the caps
    // and Customize.
    problem_.set_text(problem);
    problem_.set_visible(!problem.empty());
}

void HotkeyStepView::refreshTest() {
    // The 80-pixel state icon is replaced, not renamed, so its CSS class changes with it.
    const bool tested = viewModel_.hotkeyTested();
    while (auto* child = stateIcon_.get_first_child()) stateIcon_.remove(*child);
    auto* icon = SymbolIcons::image(tested ? "checkmark.circle.fill" : "command.circle.fill", 80);
    icon->add_css_class(tested ? "hotkey-state-passed" : "hotkey-state-waiting");
    stateIcon_.append(*icon);
    testBox_.set_visible_child(tested ? "passed" : "waiting");
}

}  // namespace tavrin
