#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "settings/SupportInfo.hpp"
#include "settings/views/SettingsPaneParts.hpp"

namespace tavrin {

class SettingsSwitch;
class UserDefaults;

// The Support pane: mail a bug report or a feature request, copy the support address or the
// system information, and switch the diagnostic log files on or off.
class SupportSettingsView : public SettingsPane {
public:
    static constexpr const char* diagnosticLoggingKey = "diagnosticLoggingEnabled";
    static constexpr std::chrono::milliseconds copiedMarkDuration{2000};

    struct Actions {
        // Hands a mailto: link to the desktop's mail handler.
        std::function<void(const std::string& link)> openMail;
        // Shows the diagnostic log folder in the file manager.
        std::function<void()> revealLogsFolder;
    };

    SupportSettingsView(SupportInfo info, UserDefaults& defaults, Actions actions);

private:
    Gtk::Widget& mailControls(const std::string& subjectWord);
    void copyText(const std::string& text);
    void markCopied(bool& flag);
    void refresh();

    SupportInfo info_;
    UserDefaults& defaults_;
    Actions actions_;
    bool emailCopied_ = false;
    bool systemInfoCopied_ = false;
    std::vector<Gtk::Button*> emailCopyButtons_;
    Gtk::Button* systemInfoCopy_ = nullptr;
    Gtk::Button* showLogs_ = nullptr;
    SettingsSwitch* logging_ = nullptr;
    ObserverToken loggingChanged_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
