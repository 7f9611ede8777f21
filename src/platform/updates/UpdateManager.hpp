#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <sigc++/signal.h>

#include "platform/updates/UpdateCheckResult.hpp"
#include "platform/updates/UpdateFeedChecker.hpp"
#include "core/MainQueue.hpp"
#include "settings/UpdateService.hpp"

namespace tavrin {

class UserDefaults;

// The software updater: checks the release feed once a day while automatic checks are on, and
// when the user asks ("Check for Updates..."). Without an installed feed (the packaged default:
// the package manager brings updates) nothing is scheduled. Publishes whether a check can run now and when
// the last one ran. The automatic-check flag is the user's: on until the user chooses, then
// kept. Main thread only.
class UpdateManager : public UpdateService {
public:
    // Shows a result; automatic checks hand over only a newer release.
    using Presenter = std::function<void(const UpdateCheckResult&, bool userInitiated)>;

    static constexpr const char* automaticChecksKey = "automaticallyChecksForUpdates";
    static constexpr const char* lastCheckDateKey = "lastUpdateCheckDate";
    static constexpr std::chrono::seconds checkInterval{86400};
    // The first automatic check waits this long after start, so launching stays quiet.
    static constexpr std::chrono::seconds startupDelay{60};

    // `defaults` null means the standard user defaults, looked up at each use.
    UpdateManager(UserDefaults* defaults, std::unique_ptr<UpdateFeedChecker> checker, Presenter presenter);

    // The installed feed, presented in dialogs.
    static UpdateManager& shared();

    // Starts the updater: checks become possible and the automatic schedule begins.
    void startUpdater();
    // A check the user asked for; its result is always presented.
    void checkForUpdates() override;

    bool canCheckForUpdates() const override { return started_ && !checking_; }
    std::optional<Clock::time_point> lastUpdateCheckDate() const override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool enabled) override;

    // Fires when a published value changed.
    sigc::signal<void()>& signalChanged() override { return changed_; }

    // For tests and the settings pane.
    bool hasScheduledCheck() const { return scheduled_.isPending(); }
    const std::optional<UpdateCheckResult>& lastResult() const { return lastResult_; }

private:
    UserDefaults& defaults() const;
    void runCheck(bool userInitiated);
    void scheduleNextCheck();

    UserDefaults* defaults_;
    std::unique_ptr<UpdateFeedChecker> checker_;
    Presenter presenter_;
    bool started_ = false;
    bool checking_ = false;
    std::optional<UpdateCheckResult> lastResult_;
    ScheduledTask scheduled_;
    sigc::signal<void()> changed_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
