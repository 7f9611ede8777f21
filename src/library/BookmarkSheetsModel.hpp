#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "library/BookmarksViewModel.hpp"

namespace tavrin {

class DatabaseManager;
class ToastManager;

// The writes behind the rename and move-to-folder sheets that a surface (the menu-bar page or
// a main window) opens for one bookmark, all on that surface's profile database, with the
// toasts that tell the user how they went. Main thread only.
class BookmarkSheetsModel {
public:
    // `toasts` may be null (no toasts).
    BookmarkSheetsModel(std::shared_ptr<DatabaseManager> database, std::shared_ptr<ToastManager> toasts);

    // The folders offered by the folder picker, reloaded by prepareOrganize and by every
    // folder created from it.
    BookmarksViewModel& organizeViewModel() { return organize_; }

    // Writes the (trimmed) title. None on success, after the toast "Bookmark renamed to '…'"
    // and "bookmarksDidChange"; otherwise the reason, for the sheet to show, and nothing posted.
    std::optional<std::string> rename(const std::string& conversationId, const std::string& title);

    // Reloads the folder list before the picker opens.
    void prepareOrganize();
    // Files the bookmark. None on success, after the toast "Bookmark organized"; otherwise the
    // reason, also shown as a toast.
    std::optional<std::string> organize(const std::string& conversationId, std::optional<std::int64_t> folderId);
    void createFolder(const std::string& name);

private:
    void toast(const std::string& text);

    std::shared_ptr<DatabaseManager> database_;
    std::shared_ptr<ToastManager> toasts_;
    BookmarksViewModel organize_;
};

}  // namespace tavrin
