#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/dropdown.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/stringlist.h>
#include <gtkmm/textview.h>

#include "commands/AddSlashCommandForm.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

class SlashCommandsViewModel;

// The form that adds a slash command: a folder (none, an existing one or a new one), a name
// checked as it is typed, and the prompt. Save hands the three to the store and waits: a
// command that cannot be stored (its name taken meanwhile, its file not writable) keeps the
// form open with the reason; a stored one closes it through `onClose`, as does Cancel.
class AddSlashCommandView : public Gtk::Box {
public:
    static constexpr const char* title = "New Slash Command";

    AddSlashCommandView(std::shared_ptr<SlashCommandsViewModel> store, std::function<void()> onClose);

    AddSlashCommandForm& form() { return form_; }
    Gtk::Entry& nameField() { return name_; }
    Gtk::Entry& newFolderField() { return newFolder_; }
    Gtk::DropDown& folderPicker() { return folderPicker_; }
    Gtk::TextView& promptField() { return prompt_; }
    Gtk::Button& saveButton() { return save_; }
    // The messages shown under the name field, and why the last save failed.
    std::vector<std::string> shownNameErrors() const;
    std::string shownSaveError() const { return saveError_.get_text(); }

    void save();

private:
    void refresh();
    void chooseFolder(unsigned position);
    void nameFolderList();
    void nameFolderButton();

    std::shared_ptr<SlashCommandsViewModel> store_;
    std::function<void()> onClose_;
    AddSlashCommandForm form_;
    Glib::RefPtr<Gtk::StringList> folderChoices_;
    Gtk::DropDown folderPicker_;
    Gtk::Entry newFolder_;
    Gtk::Label newFolderError_;
    Gtk::Entry name_;
    Gtk::Box nameErrors_;
    Gtk::TextView prompt_;
    Gtk::Label saveError_;
    Gtk::Button cancel_;
    Gtk::Button save_;
    bool saving_ = false;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
