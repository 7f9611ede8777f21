#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The rules of the add-slash-command form: what the user typed and chose, the messages under
// the name and new-folder fields, and whether Save may run. Knows the existing command names
// and folders it was given; writes nothing.
class AddSlashCommandForm {
public:
    static constexpr const char* nameTakenMessage = "A command with this name already exists.";
    static constexpr const char* charactersMessage =
        "Use only lowercase letters, numbers, hyphens (-), and underscores (_).";

    AddSlashCommandForm(std::vector<std::string> existingNames, std::vector<std::string> folders);

    const std::vector<std::string>& folders() const { return folders_; }

    std::string name;
    std::string prompt;
    std::string newFolderName;

    // Picker choices: no folder, an existing folder, or a new one typed in `newFolderName`.
    void chooseNoFolder();
    void chooseFolder(const std::string& folder);
    void chooseNewFolder();
    const std::optional<std::string>& selectedFolder() const { return selectedFolder_; }
    bool isCreatingNewFolder() const { return isCreatingNewFolder_; }

    // The folder the command goes in: the trimmed new folder name (none when empty) while a new
    // folder is chosen, else the chosen folder.
    std::optional<std::string> effectiveFolder() const;
    // The name clash first, then the character rule; empty for a blank name.
    std::vector<std::string> nameErrors() const;
    // The character rule for a new folder's name; none while it is blank.
    std::optional<std::string> newFolderError() const;
    bool canSave() const;
    std::string trimmedName() const;

    // Removes spaces and tabs at both ends (not line breaks).
    static std::string trimmed(std::string_view text);
    // Lowercase letters, digits, "-" and "_", at least one.
    static bool isValidName(std::string_view text);

private:
    std::vector<std::string> existingNames_;  // lower case
    std::vector<std::string> folders_;
    std::optional<std::string> selectedFolder_;
    bool isCreatingNewFolder_ = false;
};

}  // namespace tavrin
