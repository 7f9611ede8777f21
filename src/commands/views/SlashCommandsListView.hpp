#pragma once

#include <memory>

#include <gtkmm/box.h>

namespace tavrin {

class DatabaseManager;

// The slash-command names of one profile (the active one without a database), shown in the
// footers' slash-commands sheet.
class SlashCommandsListView : public Gtk::Box {
public:
    explicit SlashCommandsListView(std::shared_ptr<DatabaseManager> databaseManager = nullptr);
};

}  // namespace tavrin
