#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace tavrin {

// The keys a gem or a bookmark can hold: Ctrl+0 to Ctrl+9, stored as the digit.
struct ShortcutKeys {
    static const std::vector<std::string>& all() {
        static const std::vector<std::string> keys = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        return keys;
    }
    static bool isValid(const std::string& key) { return std::find(all().begin(), all().end(), key) != all().end(); }
};

}  // namespace tavrin
