#pragma once

#include <chrono>
#include <string>

namespace tavrin {

// A moment said relative to now in short units: "5 min. ago", "2 hr. ago", "in 3 days".
std::string relativeTimeText(std::chrono::system_clock::time_point when, std::chrono::system_clock::time_point now);

}  // namespace tavrin
