/*
 * Backs the rename and move-to-folder sheets. Rename writes the trimmed title straight through the
 * repository, while filing and folder creation go through one owned BookmarksViewModel, whose
 * folder list prepareOrganize reloads. Results come back as an optional error text, and success is
 * announced with a toast.
 */
#include "library/BookmarkSheetsModel.hpp"

#include <exception>

#include "core/TextTrim.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ToastManager.hpp"

namespace tavrin {

// database_ is declared before organize_, so it copies the pointer before organize_ takes it by
// move.
BookmarkSheetsModel::BookmarkSheetsModel(std::shared_ptr<DatabaseManager> database,
                                         std::shared_ptr<ToastManager> toasts)
    : database_(database), toasts_(std::move(toasts)), organize_(std::move(database)) {}

void BookmarkSheetsModel::toast(const std::string& text) {
    if (toasts_) toasts_->show(text, std::nullopt, false, {}, std::nullopt, {}, 3.0);
}

std::optional<std::string> BookmarkSheetsModel::rename(const std::string& conversationId, const std::string& title) {
    const auto name = trimmed(title);
    // A blank title is refused before any write, so nothing is toasted or posted.
    if (name.empty()) return std::string("The title can't be empty.");
    try {
        database_->bookmarkedChatRepository().updateTitle(conversationId, name);
    } catch (const std::exception& error) {
        return std::string("Failed to rename bookmark: ") + error.what();
    }
    toast("Bookmark renamed to '" + name + "'");
    NotificationCenter::defaultCenter().post(notifications::bookmarksDidChange);
    return std::nullopt;
}

void BookmarkSheetsModel::prepareOrganize() { organize_.loadBookmarks(false); }

std::optional<std::string> BookmarkSheetsModel::organize(const std::string& conversationId,
                                                         std::optional<std::int64_t> folderId) {
    if (organize_.moveBookmark(conversationId, folderId)) {
        toast("Bookmark organized");
        return std::nullopt;
    }
    // A failed write has already put its user text in the view model's error; the literal covers a
    // missing one.
    auto reason = organize_.errorMessage().value_or("Failed to move bookmark.");
    toast(reason);
    return reason;
}

void BookmarkSheetsModel::createFolder(const std::string& name) { organize_.createFolder(name); }

}  // namespace tavrin
