/*
 * Holds the state of the add-slash-command form and works out its validation. The picker methods
 * switch between no folder, an existing folder and a new typed folder, and effectiveFolder
 * resolves that choice. nameErrors and newFolderError check the trimmed text against the
 * lowercased existing names and the character rule. canSave combines both checks.
 */
#include "commands/AddSlashCommandForm.hpp"

#include <algorithm>

#include <glib.h>

#include "commands/UnicodeText.hpp"

namespace tavrin {
namespace {

// A Unicode space separator (general category Zs) or a tab.
bool isBlank(gunichar c) { return c == '\t' || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR; }

}  // namespace

AddSlashCommandForm::AddSlashCommandForm(std::vector<std::string> existingNames, std::vector<std::string> folders)
    : folders_(std::move(folders)) {
    // Names are stored lowercased, so the clash check in nameErrors ignores letter case: an
    // existing "Sum" blocks "sum".
    for (auto& existing : existingNames) existingNames_.push_back(UnicodeText::lowercased(existing));
}

void AddSlashCommandForm::chooseNoFolder() {
    isCreatingNewFolder_ = false;
    selectedFolder_.reset();
}

void AddSlashCommandForm::chooseFolder(const std::string& folder) {
    isCreatingNewFolder_ = false;
    selectedFolder_ = folder;
}

void AddSlashCommandForm::chooseNewFolder() {
    isCreatingNewFolder_ = true;
    selectedFolder_.reset();
}

std::string AddSlashCommandForm::trimmed(std::string_view text) {
    // Text that is not valid UTF-8 is returned unchanged, because the g_utf8 stepping calls below
    // need valid input.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && isBlank(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
    // This walks back one character at a time from the end. For example, "\t ab  " trims to "ab".
    while (end > begin) {
        const char* previous = g_utf8_find_prev_char(begin, end);
        // find_prev_char gives null when no character lies between begin and end.
        if (!previous || !isBlank(g_utf8_get_char(previous))) break;
        end = previous;
    }
    return std::string(begin, end);
}

bool AddSlashCommandForm::isValidName(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; });
}

std::string AddSlashCommandForm::trimmedName() const { return trimmed(name); }

std::optional<std::string> AddSlashCommandForm::effectiveFolder() const {
    // While an existing folder or no folder is chosen, that choice is returned as it stands, which
    // may be none.
    if (!isCreatingNewFolder_) return selectedFolder_;
    std::string folder = trimmed(newFolderName);
    if (folder.empty()) return std::nullopt;
    return folder;
}

std::vector<std::string> AddSlashCommandForm::nameErrors() const {
    const std::string base = trimmedName();
    if (base.empty()) return {};
    std::vector<std::string> errors;
    const auto folder = effectiveFolder();
    // The full name is "folder/name", lowercased. For example, folder "Work" and name "Sum" give
    // "work/sum", which is then looked up among the existing names.
    const std::string full = UnicodeText::lowercased(folder && !folder->empty() ? *folder + "/" + base : base);
    if (std::find(existingNames_.begin(), existingNames_.end(), full) != existingNames_.end()) {
        errors.emplace_back(nameTakenMessage);
    }
    if (!isValidName(base)) errors.emplace_back(charactersMessage);
    return errors;
}

std::optional<std::string> AddSlashCommandForm::newFolderError() const {
    const std::string folder = trimmed(newFolderName);
    // A blank new folder has no error: effectiveFolder then gives none, and the command goes in no
    // folder.
    if (folder.empty() || isValidName(folder)) return std::nullopt;
    return std::string(charactersMessage);
}

bool AddSlashCommandForm::canSave() const {
    // A blank name blocks Save even though nameErrors reports nothing for it.
    if (trimmedName().empty() || !nameErrors().empty()) return false;
    return !(isCreatingNewFolder_ && newFolderError());
}

}  // namespace tavrin
