/*
 * Builds the Support pane's four rows and keeps their controls in step with two copy flags and the
 * stored diagnostic-logging setting. The constructor creates each row and its buttons, subscribes
 * to changes of the logging key, and then calls refresh once so the first drawing matches the
 * stored value. Each later change of state (a copy, its timer running out, a switch flip that
 * failed to save, or a change to the key) is drawn through refresh, which redraws every copy icon
 * and the logging controls from those flags and the defaults.
 */
#include "settings/views/SupportSettingsView.hpp"

#include <gdkmm/clipboard.h>
#include <gdkmm/display.h>

#include "ui/AccessibleLabel.hpp"
#include "ui/SymbolIcons.hpp"
#include "core/UserDefaults.hpp"
#include "settings/views/SettingsSwitch.hpp"

namespace tavrin {

SupportSettingsView::SupportSettingsView(SupportInfo info, UserDefaults& defaults, Actions actions)
    : SettingsPane("Support", "Get help or report an issue"),
      info_(std::move(info)),
      defaults_(defaults),
      actions_(std::move(actions)) {
    auto* bug = Gtk::make_managed<SettingsRow>("ladybug", "Report a Bug",
                                               "Found something that doesn't work? Let us know so we can fix it. "
                                               "Consider enabling Diagnostic Logging and attaching the log file.");
    // Each mailControls call appends its copy button to emailCopyButtons_, so the copy buttons of
    // both mail rows share the one emailCopied_ flag and show the mark together.
    bug->addControl(mailControls("Bug Report"));
    addRow(*bug);

    auto* feature = Gtk::make_managed<SettingsRow>("lightbulb", "Request a Feature",
                                                   "Have an idea to improve Tavrin? We'd love to hear it.");
    feature->addControl(mailControls("Feature Request"));
    addRow(*feature);

    auto* system = Gtk::make_managed<SettingsRow>("info.circle", "System Info", info_.displayedText());
    system->subtitleLabel().set_selectable(true);
    systemInfoCopy_ = makeSymbolButton("doc.on.doc", "Copy system info", [this]() {
        // The clipboard gets info_.copiedText(), a separate call from the displayedText shown in
        // this row's subtitle.
        copyText(info_.copiedText());
        markCopied(systemInfoCopied_);
    });
    system->addControl(*systemInfoCopy_);
    addRow(*system);

    auto* logs = Gtk::make_managed<SettingsRow>("doc.text.magnifyingglass", "Diagnostic Logging",
                                                "Save diagnostic logs locally on your computer to help troubleshoot "
                                                "issues. Nothing is sent externally.");
    showLogs_ = Gtk::make_managed<Gtk::Button>("Show in Files");
    showLogs_->signal_clicked().connect([this]() {
        // With no revealLogsFolder action set, the button does nothing when clicked.
        if (actions_.revealLogsFolder) actions_.revealLogsFolder();
    });
    logging_ = Gtk::make_managed<SettingsSwitch>(
        "Diagnostic Logging", [this](bool requested) {
            // Unsaved, the switch goes back to what the file holds.
            if (!defaults_.setBool(diagnosticLoggingKey, requested)) refresh();
        });
    logs->addControl(*showLogs_);
    logs->addControl(*logging_);
    addRow(*logs);

    loggingChanged_ = ObserverToken(defaults_.signalChanged(diagnosticLoggingKey).connect([this]() { refresh(); }));
    // refresh dereferences systemInfoCopy_, showLogs_ and logging_, so it can only run once all
    // three exist, here at the end of the constructor.
    refresh();
}

Gtk::Widget& SupportSettingsView::mailControls(const std::string& subjectWord) {
    auto* controls = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    auto* copy = makeSymbolButton("doc.on.doc", "Copy email address", [this]() {
        copyText(SupportInfo::supportEmail);
        markCopied(emailCopied_);
    });
    // One such button in each row: each says which row it belongs to, as its Send Email does.
    setAccessibleLabel(*copy, "Copy email address: " + subjectWord);
    emailCopyButtons_.push_back(copy);
    auto* send = Gtk::make_managed<Gtk::Button>("Send Email");
    setAccessibleLabel(*send, "Send Email: " + subjectWord);
    // subjectWord is captured by value because the reference parameter may not outlive this call;
    // the bug row, for instance, later passes "Bug Report" to mailLink.
    send->signal_clicked().connect([this, subjectWord]() {
        if (actions_.openMail) actions_.openMail(info_.mailLink(subjectWord));
    });
    controls->append(*copy);
    controls->append(*send);
    return *controls;
}

void SupportSettingsView::copyText(const std::string& text) { get_clipboard()->set_text(text); }

void SupportSettingsView::markCopied(bool& flag) {
    flag = true;
    refresh();
    // A second copy within the time starts a second timer; the first still clears the mark.
    MainQueue::after(copiedMarkDuration, lifetime_.wrap([this, &flag]() {
        flag = false;
        refresh();
    }));
}

void SupportSettingsView::refresh() {
    // While copied, the button shows a checkmark and carries the "success" style class; otherwise
    // both go back, so calling it again with the same state changes nothing.
    auto mark = [](Gtk::Button& button, bool copied) {
        button.set_icon_name(SymbolIcons::iconName(copied ? "checkmark" : "doc.on.doc"));
        if (copied) {
            button.add_css_class("success");
        } else {
            button.remove_css_class("success");
        }
    };
    for (auto* button : emailCopyButtons_) mark(*button, emailCopied_);
    mark(*systemInfoCopy_, systemInfoCopied_);
    // The state comes from the defaults, not from the switch, so a flip that failed to save is put
    // back here; Show in Files is visible only while logging is on.
    const bool logging = defaults_.boolForKey(diagnosticLoggingKey);
    showLogs_->set_visible(logging);
    logging_->sync(logging);
}

}  // namespace tavrin
