/*
 * Decides when update checks run and keeps the user's choice and the time of the last check in
 * UserDefaults. startUpdater must come first, because runCheck does nothing until it has run.
 * Automatic checks go through scheduleNextCheck. Each finished check records the time, schedules
 * the next one if automatic checks are on, emits changed_ and hands the result to the presenter
 * when the user asked or an update exists.
 */
#include "platform/updates/UpdateManager.hpp"

#include <algorithm>
#include <cmath>

#include "platform/updates/UpdateAlert.hpp"
#include "core/BuildConfig.hpp"
#include "core/Logger.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {

UpdateManager::UpdateManager(UserDefaults* defaults, std::unique_ptr<UpdateFeedChecker> checker, Presenter presenter)
    : defaults_(defaults), checker_(std::move(checker)), presenter_(std::move(presenter)) {}

UpdateManager& UpdateManager::shared() {
    // The shared instance reads the standard defaults (null here), takes the installed feed and
    // shows results with UpdateAlert.
    static UpdateManager instance(
        nullptr, UpdateFeedChecker::installed(build::version),
        [](const UpdateCheckResult& result, bool userInitiated) { UpdateAlert::present(result, userInitiated); });
    return instance;
}

UserDefaults& UpdateManager::defaults() const { return defaults_ ? *defaults_ : UserDefaults::standard(); }

bool UpdateManager::automaticallyChecksForUpdates() const {
    // On until the user has chosen; the choice then stands across launches.
    return defaults().boolForKey(automaticChecksKey, true);
}

void UpdateManager::setAutomaticallyChecksForUpdates(bool enabled) {
    defaults().setBool(automaticChecksKey, enabled);
    // Before startUpdater, only the preference is stored; startUpdater later schedules a check if
    // the preference is on.
    if (started_) {
        if (enabled) {
            scheduleNextCheck();
        } else {
            scheduled_.cancel();
        }
    }
    changed_.emit();
}

std::optional<UpdateManager::Clock::time_point> UpdateManager::lastUpdateCheckDate() const {
    if (!defaults().contains(lastCheckDateKey)) return std::nullopt;
    double seconds = defaults().doubleForKey(lastCheckDateKey);
    // Stored as a double of seconds since Clock's epoch, the same form runCheck writes.
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

void UpdateManager::startUpdater() {
    if (started_) return;
    started_ = true;
    if (!checker_->feedURL()) {
        Logger::shared().info("No release feed installed; updates come from the package manager");
    } else if (automaticallyChecksForUpdates()) {
        scheduleNextCheck();
    }
    changed_.emit();
}

void UpdateManager::scheduleNextCheck() {
    // Without a feed there is nothing to check: the package manager brings updates.
    if (!checker_->feedURL()) return;
    auto now = Clock::now();
    auto due = now + startupDelay;
    // With a last check at time T, the check is due at the later of now + startupDelay and T +
    // checkInterval. With no record, it is due at now + startupDelay.
    if (auto last = lastUpdateCheckDate()) due = std::max(due, *last + checkInterval);
    // A clock set back would put the last check in the future; never wait more than a day.
    due = std::min(due, now + checkInterval);
    auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
    scheduled_.schedule(delay, lifetime_.wrap([this]() { runCheck(false); }));
}

void UpdateManager::checkForUpdates() { runCheck(true); }

void UpdateManager::runCheck(bool userInitiated) {
    // checking_ keeps checks from overlapping: a user's request while a check runs is dropped
    // without a result.
    if (!started_ || checking_) return;
    checking_ = true;
    changed_.emit();
    checker_->check(lifetime_.wrap<UpdateCheckResult>(
        std::function<void(UpdateCheckResult)>([this, userInitiated](UpdateCheckResult result) {
            checking_ = false;
            lastResult_ = result;
            // Whatever the feed answered (or failed to), the next automatic check is a day away.
            if (result.outcome != UpdateCheckResult::Outcome::notConfigured) {
                double seconds = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
                defaults().setDouble(lastCheckDateKey, seconds);
            }
            switch (result.outcome) {
                case UpdateCheckResult::Outcome::updateAvailable:
                    Logger::shared().info("Update available: " + result.latestVersion);
                    break;
                case UpdateCheckResult::Outcome::upToDate: Logger::shared().info("No update available"); break;
                case UpdateCheckResult::Outcome::notConfigured:
                    Logger::shared().info("No release feed installed; updates come from the package manager");
                    break;
                case UpdateCheckResult::Outcome::failed:
                    Logger::shared().warning("Update check failed: " + result.errorMessage);
                    break;
            }
            // Every finished check, user-initiated ones included, sets the next automatic check an
            // interval after now.
            if (automaticallyChecksForUpdates()) scheduleNextCheck();
            changed_.emit();
            // Automatic checks show the alert only when an update exists. Checks the user started
            // always show their outcome.
            bool show = userInitiated || result.outcome == UpdateCheckResult::Outcome::updateAvailable;
            if (show && presenter_) presenter_(result, userInitiated);
        })));
}

}  // namespace tavrin
