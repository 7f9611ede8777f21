/*
 * Builds the Shortcuts pane: a header, a stack that switches the hot-key row between showing the
 * shortcut and recording a new one, a two-button picker for the window style, and a hint row.
 * refresh copies state from preferences_, hotKeys_ and windowStyle_ into the labels and the
 * picker. It runs once at construction and on every shortcut or registration change. Picker clicks
 * go through chooseFloating, which calls toggleWindowMode only when the choice differs from the
 * stored style.
 */
#include "settings/views/ShortcutsSettingsView.hpp"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include "ui/SymbolIcons.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "platform/hotkey/HotKeyCenter.hpp"
#include "settings/views/GlobalHotkeyRecorderWidget.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

// The hot key shows as a tinted pill; the refusal message uses the theme's error colour.
const char* const css = R"(
.settings-pane-header { padding: 20px 24px; background: @theme_base_color; }
.settings-hotkey { font-weight: 600; color: mix(@theme_selected_bg_color, @theme_fg_color, 0.7); padding: 4px 10px; border-radius: 6px;
                   background: alpha(@theme_selected_bg_color, 0.1); }
.settings-hotkey-problem { color: @error_color; }
)";

// The pane's header: the title over its subtitle.
Gtk::Widget* paneHeader(const char* title, const char* subtitle) {
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    header->add_css_class("settings-pane-header");
    auto* titleLabel = Gtk::make_managed<Gtk::Label>(title);
    titleLabel->add_css_class("title-2");
    titleLabel->set_halign(Gtk::Align::START);
    auto* subtitleLabel = Gtk::make_managed<Gtk::Label>(subtitle);
    subtitleLabel->add_css_class("dim-label");
    subtitleLabel->set_halign(Gtk::Align::START);
    header->append(*titleLabel);
    header->append(*subtitleLabel);
    return header;
}

// A settings row: symbol, title over subtitle, then the trailing control if any.
Gtk::Box* settingRow(const char* symbol, const char* title, const char* subtitle, Gtk::Widget* trailing) {
    // The layout numbers line up across the pane: 24 start margin + 28 icon width + 16 spacing =
    // 68, the indent used by indentedDivider and problemLabel_.
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 16);
    row->set_margin_start(24);
    row->set_margin_end(24);
    row->set_margin_top(14);
    row->set_margin_bottom(14);
    auto* icon = SymbolIcons::image(symbol, 20);
    icon->set_size_request(28, -1);
    icon->add_css_class("dim-label");
    row->append(*icon);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
    text->set_hexpand(true);
    text->set_valign(Gtk::Align::CENTER);
    auto* titleLabel = Gtk::make_managed<Gtk::Label>(title);
    titleLabel->set_halign(Gtk::Align::START);
    titleLabel->add_css_class("heading");
    auto* subtitleLabel = Gtk::make_managed<Gtk::Label>(subtitle);
    subtitleLabel->set_halign(Gtk::Align::START);
    subtitleLabel->add_css_class("dim-label");
    subtitleLabel->set_wrap(true);
    subtitleLabel->set_xalign(0);
    text->append(*titleLabel);
    text->append(*subtitleLabel);
    row->append(*text);
    // The recording header and the hint row pass nullptr and get only the icon and text.
    if (trailing) {
        trailing->set_valign(Gtk::Align::CENTER);
        row->append(*trailing);
    }
    return row;
}

Gtk::Widget* indentedDivider() {
    auto* divider = Gtk::make_managed<Gtk::Separator>();
    // 68 = 24 + 28 + 16, so the divider starts under the row titles, not under the icons.
    divider->set_margin_start(68);
    return divider;
}

constexpr const char* hotkeyTitle = "Toggle App";
constexpr const char* hotkeySubtitle = "Global shortcut to show/hide Tavrin from anywhere";

}  // namespace

ShortcutsSettingsView::ShortcutsSettingsView(ShortcutPreferences& preferences, HotKeyCenter& hotKeys,
                                             WindowStyle windowStyle)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      preferences_(preferences),
      hotKeys_(hotKeys),
      windowStyle_(std::move(windowStyle)) {
    installStyleSheet(css);
    append(*paneHeader("Shortcuts", "Configure keyboard shortcuts"));
    append(*Gtk::make_managed<Gtk::Separator>());

    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    content->set_margin_top(8);
    content->set_margin_bottom(8);

    // The hot-key row, showing: the shortcut and "Change...".
    auto* showing = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    shortcutLabel_.add_css_class("settings-hotkey");
    auto* change = Gtk::make_managed<Gtk::Button>("Change...");
    // Switching to the recording page is all this does; the stored shortcut is changed only by the
    // recorder.
    change->signal_clicked().connect([this]() { setRecording(true); });
    showing->append(shortcutLabel_);
    showing->append(*change);
    auto* showingPage = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    showingPage->append(*settingRow("globe", hotkeyTitle, hotkeySubtitle, showing));
    // Why the stored hot key does nothing, when the desktop refused it.
    problemLabel_.add_css_class("settings-hotkey-problem");
    problemLabel_.add_css_class("caption");
    problemLabel_.set_wrap(true);
    problemLabel_.set_xalign(0);
    // Same 68 indent, so the message lines up with the row's title.
    problemLabel_.set_margin_start(68);
    problemLabel_.set_margin_end(24);
    problemLabel_.set_margin_bottom(14);
    showingPage->append(problemLabel_);
    // The page names must match the strings used in setRecording.
    hotkeyRow_.add(*showingPage, "showing");

    // Recording: the recorder under the row's title, then "Done". Hiding it stops it listening.
    auto* recording = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    auto* recordingHeader = settingRow("globe", hotkeyTitle, hotkeySubtitle, nullptr);
    // Zero bottom margin keeps the recorder close under the title.
    recordingHeader->set_margin_bottom(0);
    recording->append(*recordingHeader);
    auto* recorder = Gtk::make_managed<GlobalHotkeyRecorderWidget>(preferences_, hotKeys_);
    recorder->set_margin_start(40);
    recorder->set_margin_end(40);
    recorder->set_margin_top(12);
    recorder->set_margin_bottom(12);
    recording->append(*recorder);
    auto* done = Gtk::make_managed<Gtk::Button>("Done");
    done->set_halign(Gtk::Align::CENTER);
    done->set_margin_bottom(14);
    done->signal_clicked().connect([this]() { setRecording(false); });
    recording->append(*done);
    hotkeyRow_.add(*recording, "recording");
    // Without homogeneous height the stack takes the visible page's height rather than the taller
    // page's.
    hotkeyRow_.set_vhomogeneous(false);
    hotkeyRow_.set_transition_type(Gtk::StackTransitionType::CROSSFADE);
    content->append(hotkeyRow_);
    content->append(*indentedDivider());

    auto* picker = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    picker->add_css_class("linked");
    picker->set_size_request(200, -1);
    // Grouped toggle buttons are mutually exclusive: activating one deactivates the other.
    floatingButton_.set_group(popoverButton_);
    exposeChoice(popoverButton_);
    exposeChoice(floatingButton_);
    popoverButton_.set_hexpand(true);
    floatingButton_.set_hexpand(true);
    picker->append(popoverButton_);
    picker->append(floatingButton_);
    // toggled fires on deactivation too; the get_active check keeps only the button that became
    // active. When refresh sets the current button, chooseFloating sees no change and returns.
    popoverButton_.signal_toggled().connect([this]() {
        if (popoverButton_.get_active()) chooseFloating(false);
    });
    floatingButton_.signal_toggled().connect([this]() {
        if (floatingButton_.get_active()) chooseFloating(true);
    });
    content->append(*settingRow("macwindow", "Window Style", "How Tavrin appears when toggled", picker));
    content->append(*indentedDivider());
    content->append(*settingRow("keyboard", "View All Shortcuts",
                                "Press Ctrl+H inside the app to see all available shortcuts", nullptr));

    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller->set_vexpand(true);
    scroller->set_child(*content);
    append(*scroller);

    // Gtk widgets are sigc::trackable, so these member-function slots disconnect when the pane is
    // destroyed.
    preferences_.signalCarbonModifiersChanged().connect(sigc::mem_fun(*this, &ShortcutsSettingsView::refresh));
    hotKeys_.signalRegistrationChanged().connect(sigc::mem_fun(*this, &ShortcutsSettingsView::refresh));
    // The first refresh also picks the initially active picker button.
    refresh();
}

void ShortcutsSettingsView::setRecording(bool recording) {
    // isRecording_ mirrors which stack page is visible.
    isRecording_ = recording;
    hotkeyRow_.set_visible_child(recording ? "recording" : "showing");
}

void ShortcutsSettingsView::chooseFloating(bool floating) {
    // Choosing the selected style again changes nothing and posts nothing.
    if (!windowStyle_.isFloatingWindowMode || !windowStyle_.toggleWindowMode) return;
    // Example: the style is floating and Floating Window is clicked: the read gives true, equal to
    // floating, so nothing is toggled.
    if (windowStyle_.isFloatingWindowMode() == floating) return;
    windowStyle_.toggleWindowMode();
}

void ShortcutsSettingsView::refresh() {
    shortcutLabel_.set_text(preferences_.displayString());
    // An empty problem string hides the label, so the row shows no empty gap.
    problemLabel_.set_text(hotKeys_.registrationProblem());
    problemLabel_.set_visible(!hotKeys_.registrationProblem().empty());
    // With no reader the style counts as popover and the Popover button is made active.
    const bool floating = windowStyle_.isFloatingWindowMode && windowStyle_.isFloatingWindowMode();
    (floating ? floatingButton_ : popoverButton_).set_active(true);
}

}  // namespace tavrin
