#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "core/MainQueue.hpp"
#include "storage/ToastItem.hpp"

namespace tavrin {

// The notices of one surface and their dismissal timers. Draws nothing; the toast views
// observe `signalChanged`. Main thread only.
class ToastManager {
public:
    ToastManager() = default;
    ToastManager(const ToastManager&) = delete;
    ToastManager& operator=(const ToastManager&) = delete;

    const std::vector<ToastItem>& toasts() const { return toasts_; }
    bool hasPendingDismissal(const std::string& id) const { return dismissTasks_.count(id) != 0; }

    // Shows a new notice and starts its timer; returns the notice's identifier.
    std::string show(const std::string& title, std::optional<std::string> actionLabel = std::nullopt,
                     bool isActionHighlighted = false, ToastItem::Action action = {},
                     std::optional<std::string> secondaryActionLabel = std::nullopt,
                     ToastItem::Action secondaryAction = {}, double duration = 3.0);
    // A failure with its reason, without actions, shown for `ToastItem::failureSeconds`.
    std::string showFailure(const std::string& message);
    // Why a notice goes; the log tells which.
    enum class Departure { dismissed, timeRanOut, pointedAt };
    // Takes the identifier by value: a caller may pass the id of an item in toasts().
    void dismiss(std::string id, Departure why = Departure::dismissed);
    void scheduleDismiss(const ToastItem& item);
    // Keeps a listed notice while the user is at it (it has the keyboard or the pointer): its
    // timer stops. `release` starts it again with the notice's whole duration.
    void hold(const std::string& id);
    void release(const std::string& id);

    // Fires after every change of `toasts`; `appended` tells an arrival from a removal.
    sigc::signal<void(bool appended)>& signalChanged() { return changed_; }

private:
    // The listed notice with `id`, or nullptr.
    const ToastItem* listed(const std::string& id) const;

    std::vector<ToastItem> toasts_;
    std::map<std::string, ScheduledTask> dismissTasks_;
    std::set<std::string> held_;
    sigc::signal<void(bool)> changed_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
