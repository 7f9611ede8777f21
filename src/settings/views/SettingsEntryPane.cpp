/*
 * Turns each entry into a SettingsRow, in order. A row gets a button only when its entry has both
 * an action and a non-empty label; with just one of them, the row has no button.
 */
#include "settings/views/SettingsEntryPane.hpp"

namespace tavrin {

SettingsEntryPane::SettingsEntryPane(const std::string& title, const std::string& subtitle,
                                     const std::vector<Entry>& entries)
    : SettingsPane(title, subtitle) {
    for (const auto& entry : entries) {
        auto* row = Gtk::make_managed<SettingsRow>(entry.symbol, entry.title, entry.description);
        if (entry.action && !entry.buttonLabel.empty()) {
            auto* button = Gtk::make_managed<Gtk::Button>(entry.buttonLabel);
            button->signal_clicked().connect(entry.action);
            row->addControl(*button);
        }
        addRow(*row);
    }
}

}  // namespace tavrin
