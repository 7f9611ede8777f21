/*
 * Keeps the notices shown on one surface, together with a dismissal timer for each, held in
 * dismissTasks_ by notice id. show appends a notice and schedules its timer. hold stops the timer
 * of a listed notice, and release schedules a full new one. dismiss cancels the timer, drops the
 * hold and removes the notice. signalChanged fires only when the list really changed.
 */
#include "storage/ToastManager.hpp"

#include <algorithm>
#include <cmath>

#include "core/Logger.hpp"
#include "storage/ProfileRecord.hpp"

namespace tavrin {

std::string ToastManager::show(const std::string& title, std::optional<std::string> actionLabel,
                               bool isActionHighlighted, ToastItem::Action action,
                               std::optional<std::string> secondaryActionLabel, ToastItem::Action secondaryAction,
                               double duration) {
    ToastItem item{makeUUID(),
                   title,
                   std::move(actionLabel),
                   isActionHighlighted,
                   std::move(action),
                   std::move(secondaryActionLabel),
                   std::move(secondaryAction),
                   duration};
    // The item goes into the list before the signal, so observers already find it in toasts(); the
    // local copy then schedules its timer.
    toasts_.push_back(item);
    changed_.emit(true);
    scheduleDismiss(item);
    return item.id;
}

void ToastManager::scheduleDismiss(const ToastItem& item) {
    // Negative durations clamp to zero, and seconds round to whole milliseconds: 6.0 gives 6000,
    // 0.0004 gives 0.
    auto delay = std::chrono::milliseconds(static_cast<long long>(std::llround(std::max(0.0, item.duration) * 1000.0)));
    std::string id = item.id;
    // The callback captures the id by value, not the item, since the item may leave toasts_ before
    // the timer fires.
    dismissTasks_[id].schedule(delay, lifetime_.wrap([this, id]() { dismiss(id, Departure::timeRanOut); }));
}

const ToastItem* ToastManager::listed(const std::string& id) const {
    auto item = std::find_if(toasts_.begin(), toasts_.end(), [&](const ToastItem& shown) { return shown.id == id; });
    return item == toasts_.end() ? nullptr : &*item;
}

void ToastManager::hold(const std::string& id) {
    // An id that is not listed is ignored, so held_ never gains an entry for a notice already
    // gone.
    if (!listed(id)) return;
    held_.insert(id);
    dismissTasks_.erase(id);
}

void ToastManager::release(const std::string& id) {
    // Only a held id restarts a timer, so release without hold does nothing; the restarted timer
    // runs the whole duration, not what was left.
    if (held_.erase(id) == 0) return;
    if (const ToastItem* item = listed(id)) scheduleDismiss(*item);
}

std::string ToastManager::showFailure(const std::string& message) {
    return show(message, std::nullopt, false, {}, std::nullopt, {}, ToastItem::failureSeconds);
}

namespace {

std::string_view reasonOf(ToastManager::Departure why) {
    switch (why) {
        case ToastManager::Departure::timeRanOut: return "its time ran out";
        case ToastManager::Departure::pointedAt: return "pointed at";
        case ToastManager::Departure::dismissed: break;
    }
    return "dismissed";
}

}  // namespace

void ToastManager::dismiss(std::string id, Departure why) {
    if (auto it = dismissTasks_.find(id); it != dismissTasks_.end()) {
        // Moving the task out first keeps a dismissal from inside its own timer safe.
        ScheduledTask task = std::move(it->second);
        dismissTasks_.erase(it);
        task.cancel();
    }
    // The hold is dropped even when no timer existed, as is the case for a held notice.
    held_.erase(id);
    auto removed = std::erase_if(toasts_, [&](const ToastItem& item) { return item.id == id; });
    // An id already gone, for example one the user dismissed before its timer fired, neither logs
    // nor emits.
    if (removed == 0) return;
    Logger::shared().debug("[Toast] A notice went: " + std::string(reasonOf(why)));
    changed_.emit(false);
}

}  // namespace tavrin
