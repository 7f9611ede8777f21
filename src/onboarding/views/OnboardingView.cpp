/*
 * Lays out the walk-through window's content and redraws it from the view model, which this view
 * owns and passes to the permissions and hot-key pages. The constructor builds a sidebar with the
 * app icon and a step list, a stack with one page per step, and a button bar. Every view-model
 * change runs refresh. refresh rebuilds the step list, shows the current step's page, updates both
 * buttons and decides where keyboard focus goes. Back and Next only ask the view model to move;
 * the page switch itself arrives later through the change signal.
 */
#include "onboarding/views/OnboardingView.hpp"

#include "ui/AccessibleLabel.hpp"

#include <string>

#include <gtkmm/icontheme.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "ui/SymbolIcons.hpp"
#include "core/BuildConfig.hpp"
#include "core/Logger.hpp"
#include "onboarding/views/CompletionStepView.hpp"
#include "onboarding/views/HotkeyStepView.hpp"
#include "onboarding/views/PermissionsStepView.hpp"
#include "onboarding/views/StepIndicatorRow.hpp"
#include "onboarding/views/WelcomeStepView.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

const char* const css = R"(
.onboarding-sidebar { background: alpha(currentColor, 0.03); }
)";

// A page's name is the step's raw value as text, so a step with raw value 2 is named "2". The
// constructor and refresh both use this function, so their names always match.
std::string pageName(OnboardingStep step) { return std::to_string(rawValue(step)); }

}  // namespace

OnboardingView::OnboardingView(const Services& services, std::function<void()> onComplete)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 0),
      viewModel_(std::make_unique<OnboardingViewModel>(services.permissions, services.session)),
      onComplete_(std::move(onComplete)) {
    installStyleSheet(css);
    set_size_request(800, 500);

    auto* sidebar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    sidebar->add_css_class("onboarding-sidebar");
    // Wide enough for the longest step title in bold (the current step's), so the window keeps
    // its width from step to step.
    sidebar->set_size_request(250, -1);
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    header->set_margin_top(24);
    header->set_margin_bottom(24);
    auto* icon = Gtk::make_managed<Gtk::Image>();
    markDecorative(*icon);
    auto theme = Gtk::IconTheme::get_for_display(get_display());
    // Falls back to a symbolic sparkles icon when no icon theme is available for the display or
    // the theme lacks the application's own icon.
    icon->set_from_icon_name(theme && theme->has_icon(build::appId) ? build::appId : SymbolIcons::iconName("sparkles"));
    icon->set_pixel_size(48);
    header->append(*icon);
    auto* name = Gtk::make_managed<Gtk::Label>("Tavrin");
    name->add_css_class("title-2");
    header->append(*name);
    sidebar->append(*header);
    sidebar->append(*Gtk::make_managed<Gtk::Separator>());
    stepList_.set_margin_top(16);
    stepList_.set_margin_bottom(16);
    sidebar->append(stepList_);
    append(*sidebar);

    auto* main = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    main->set_hexpand(true);
    steps_.set_vexpand(true);
    steps_.set_transition_type(Gtk::StackTransitionType::CROSSFADE);
    steps_.set_transition_duration(300);
    // Every page lives as long as the window, so each keeps its state while another shows;
    // the stack unmaps the hidden ones.
    steps_.add(*Gtk::make_managed<WelcomeStepView>(services.trayHostPresent, services.preferences.displayString()), pageName(OnboardingStep::welcome));
    // The permissions and hot-key pages hold references to the view model owned through
    // viewModel_, and they connect to its change signal.
    steps_.add(*Gtk::make_managed<PermissionsStepView>(*viewModel_, services.restart),
               pageName(OnboardingStep::permissions));
    steps_.add(*Gtk::make_managed<HotkeyStepView>(*viewModel_, services.preferences, services.hotKeys),
               pageName(OnboardingStep::hotkey));
    steps_.add(*Gtk::make_managed<CompletionStepView>(), pageName(OnboardingStep::completion));
    main->append(steps_);
    main->append(*Gtk::make_managed<Gtk::Separator>());

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    buttons->set_margin_top(10);
    buttons->set_margin_bottom(40);
    buttons->set_margin_start(24);
    buttons->set_margin_end(24);
    // Two buttons of their own size at either end, as in GNOME's assistants.
    backButton_.set_hexpand(false);
    backButton_.set_halign(Gtk::Align::START);
    // Back only asks the view model; the visible page changes when its change signal runs refresh.
    backButton_.signal_clicked().connect([this]() { viewModel_->previousStep(); });
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    mainButton_.add_css_class("suggested-action");
    mainButton_.set_hexpand(false);
    mainButton_.set_halign(Gtk::Align::END);
    mainButton_.signal_clicked().connect([this]() { mainAction(); });
    buttons->append(backButton_);
    buttons->append(*spacer);
    buttons->append(mainButton_);
    main->append(*buttons);
    append(*main);

    viewModel_->signalChanged().connect(sigc::mem_fun(*this, &OnboardingView::refresh));
    // The keyboard starts on "Next".
    signal_map().connect([this]() {
        if (mainButton_.get_sensitive()) mainButton_.grab_focus();
    });
    refresh();
}

// On the last step, the main button (labelled "Get Started") runs onComplete instead of moving on;
// with an empty callback, the button does nothing there.
void OnboardingView::mainAction() {
    if (viewModel_->currentStep() == OnboardingStep::completion) {
        if (onComplete_) onComplete_();
        return;
    }
    viewModel_->nextStep();
}

void OnboardingView::refresh() {
    const OnboardingStep current = viewModel_->currentStep();
    while (auto* child = stepList_.get_first_child()) stepList_.remove(*child);
    for (OnboardingStep step : allOnboardingSteps) {
        stepList_.append(
            *Gtk::make_managed<StepIndicatorRow>(step, step == current, rawValue(step) < rawValue(current)));
    }
    // Compared before switching, so the log line and the focus move happen only on a real step
    // change, not on a permission change or a hot-key test.
    const bool stepChanged = steps_.get_visible_child_name() != Glib::ustring(pageName(current));
    steps_.set_visible_child(pageName(current));
    if (stepChanged) {
        Logger::shared().info(std::string("[Onboarding] Showing the step ") + StepIndicatorRow::title(current));
    }
    backButton_.set_visible(current != OnboardingStep::welcome);
    mainButton_.set_label(current == OnboardingStep::completion ? "Get Started" : "Next");
    const bool enabled = viewModel_->canProceed();
    // Read before set_sensitive, so refresh can tell that the gate has just opened.
    const bool wasEnabled = mainButton_.get_sensitive();
    mainButton_.set_sensitive(enabled);
    // The keyboard stays on the way forward: Return or Space goes on once the step allows it;
    // on a step that must be passed first, it starts on the page's own first control.
    if (!get_mapped()) return;
    // Example: on the hot-key step, Next starts insensitive, so focus goes to the page's first
    // control. When the hot key fires, enabled becomes true while wasEnabled is false, and focus
    // moves to Next.
    if (enabled && (stepChanged || !wasEnabled)) {
        mainButton_.grab_focus();
    } else if (!enabled && stepChanged) {
        if (auto* page = steps_.get_visible_child()) page->child_focus(Gtk::DirectionType::TAB_FORWARD);
    }
}

}  // namespace tavrin
