#include "core/LogRepeatLimit.hpp"

namespace tavrin {

LogRepeatLimit::LogRepeatLimit() : LogRepeatLimit(Limits{}) {}

LogRepeatLimit::LogRepeatLimit(Limits limits) : limits_(std::move(limits)) {}

std::string LogRepeatLimit::countText(int count) {
    return "(the line below was repeated " + std::to_string(count) +
           " more times within a minute and not written each time)";
}

bool LogRepeatLimit::admit(int level, const std::string& category, const std::string& message,
                           std::vector<HeldCount>& due) {
    const auto now = limits_.now();
    std::lock_guard lock(mutex_);
    collectLocked(now, false, due);
    std::string key;
    key.reserve(category.size() + message.size() + 8);
    key.append(std::to_string(level)).append(1, '\0').append(category).append(1, '\0').append(message);
    auto found = repeats_.find(key);
    if (found == repeats_.end()) {
        if (repeats_.size() < limits_.tracked) {
            repeats_.emplace(std::move(key), Repeat{now, 1, HeldCount{level, category, message, 0}});
        }
        return true;
    }
    return ++found->second.seen <= limits_.repeatsWritten;
}

std::vector<LogRepeatLimit::HeldCount> LogRepeatLimit::takeAll() {
    std::vector<HeldCount> due;
    std::lock_guard lock(mutex_);
    collectLocked(limits_.now(), true, due);
    return due;
}

void LogRepeatLimit::collectLocked(Clock::time_point now, bool all, std::vector<HeldCount>& due) {
    for (auto it = repeats_.begin(); it != repeats_.end();) {
        auto& repeat = it->second;
        if (!all && now - repeat.windowStart < limits_.window) {
            ++it;
            continue;
        }
        const int held = repeat.seen - limits_.repeatsWritten;
        if (held > 0) {
            repeat.line.count = held;
            due.push_back(std::move(repeat.line));
        }
        it = repeats_.erase(it);
    }
}

}  // namespace tavrin
