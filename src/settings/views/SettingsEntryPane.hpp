#pragma once

#include <functional>
#include <string>
#include <vector>

#include "settings/views/SettingsPaneParts.hpp"

namespace tavrin {

// A pane that leads the user to where a part of the library is managed today: a header, a
// line on what the part offers, and buttons that open it. Other content (a list) may follow.
class SettingsEntryPane : public SettingsPane {
public:
    struct Entry {
        std::string symbol;
        std::string title;
        std::string description;
        // The button's text; no button without an action.
        std::string buttonLabel;
        std::function<void()> action;
    };

    SettingsEntryPane(const std::string& title, const std::string& subtitle, const std::vector<Entry>& entries);
};

}  // namespace tavrin
