/*
 * Builds the Permissions pane from two rows made by one helper. Each row has a badge beside its
 * title, a "don't ask" check box and a grant button, all wired to the view model. The header's
 * refresh button asks the view model to check again, and the view model's change signal calls
 * refresh, which pushes the granted and opted-out state into both rows. refreshing_ is set around
 * that push, so check boxes set by code are not written back as the user's choice.
 */
#include "settings/views/PermissionsSettingsView.hpp"

#include "ui/AccessibleLabel.hpp"

#include "ui/SymbolIcons.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {

namespace {

const char* const badgeCss = R"(
.permission-granted { color: #2ec27e; }
.permission-missing { color: #e66100; }
.permission-badge-text { font-size: 0.8em; font-weight: bold; }
)";

}  // namespace

PermissionsSettingsView::PermissionsSettingsView(PermissionService& permissions, UserDefaults& defaults,
                                                 bool needsDesktopShortcut)
    : SettingsPane("Permissions", "Manage app permissions required for full functionality."),
      viewModel_(permissions, defaults, needsDesktopShortcut) {
    installStyleSheet(badgeCss);
    header().addAction(
        *makeSymbolButton("arrow.clockwise", "Refresh permission status", [this]() { viewModel_.checkPermissions(); }));
    accessibility_ = makeRow(
        "keyboard", "Accessibility", viewModel_.accessibilityDescription(), "Open System Settings",
        "Don't ask for accessibility access", [this]() { viewModel_.requestAccessibility(); },
        [this](bool optedOut) { viewModel_.setAccessibilityOptedOut(optedOut); });
    microphone_ = makeRow(
        "mic", "Microphone", PermissionsSettingsViewModel::microphoneDescription(), "Grant Permission",
        "Don't ask for microphone access", [this]() { viewModel_.requestMicrophone(); },
        [this](bool optedOut) { viewModel_.setMicrophoneOptedOut(optedOut); });
    viewModel_.signalChanged().connect(sigc::mem_fun(*this, &PermissionsSettingsView::refresh));
    refresh();
}

PermissionsSettingsView::PermissionRow PermissionsSettingsView::makeRow(
    const std::string& symbol, const std::string& title, const std::string& description, const std::string& buttonLabel,
    const std::string& optOutLabel, std::function<void()> onGrant, std::function<void(bool)> onOptOut) {
    PermissionRow parts;
    parts.row = Gtk::make_managed<SettingsRow>(symbol, title, description);
    parts.badge = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    parts.badgeSymbol = Gtk::make_managed<Gtk::Image>();
    markDecorative(*parts.badgeSymbol);
    parts.badgeText = Gtk::make_managed<Gtk::Label>();
    parts.badgeText->add_css_class("permission-badge-text");
    parts.badge->append(*parts.badgeSymbol);
    parts.badge->append(*parts.badgeText);
    // The badge stands beside the title, on the title's line.
    auto& column = parts.row->textColumn();
    auto* titleLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    // A widget has one parent, so the column's first child is removed before it moves into the
    // title line with the badge. Prepending that line keeps it first in the column.
    auto* firstChild = column.get_first_child();
    column.remove(*firstChild);
    titleLine->append(*firstChild);
    titleLine->append(*parts.badge);
    column.prepend(*titleLine);

    parts.optOut = Gtk::make_managed<Gtk::CheckButton>(optOutLabel);
    parts.optOut->set_margin_top(2);
    parts.optOut->add_css_class("settings-row-subtitle");
    // set_active in show fires signal_toggled too. The refreshing_ guard keeps that echo from
    // reaching the view model.
    parts.optOut->signal_toggled().connect([this, checkBox = parts.optOut, onOptOut = std::move(onOptOut)]() {
        if (!refreshing_) onOptOut(checkBox->get_active());
    });
    column.append(*parts.optOut);

    parts.grant = Gtk::make_managed<Gtk::Button>(buttonLabel);
    // The grant callback is moved into the button's handler; the row keeps no copy.
    parts.grant->signal_clicked().connect(std::move(onGrant));
    parts.row->addControl(*parts.grant);
    addRow(*parts.row);
    return parts;
}

void PermissionsSettingsView::show(PermissionRow& row, bool granted, bool optedOut) {
    row.badgeSymbol->set_from_icon_name(SymbolIcons::iconName(granted ? "checkmark.circle.fill" : "xmark.circle.fill"));
    row.badgeText->set_text(granted ? "Granted" : "Not Granted");
    // The opposite class is removed before the new one is added, so a row whose state flips
    // carries only one colour class.
    row.badge->remove_css_class(granted ? "permission-missing" : "permission-granted");
    row.badge->add_css_class(granted ? "permission-granted" : "permission-missing");
    // Once a permission is granted, both its opt-out box and its grant button disappear.
    row.optOut->set_visible(!granted);
    row.optOut->set_active(optedOut);
    row.grant->set_visible(!granted);
}

void PermissionsSettingsView::refresh() {
    // The flag covers both rows, because each show calls set_active.
    refreshing_ = true;
    show(accessibility_, viewModel_.isAccessibilityGranted(), viewModel_.isAccessibilityOptedOut());
    show(microphone_, viewModel_.isMicrophoneGranted(), viewModel_.isMicrophoneOptedOut());
    refreshing_ = false;
}

}  // namespace tavrin
