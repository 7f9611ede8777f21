/*
 * Presents the rename sheet and the folder picker over one anchor widget and sends their results
 * through a BookmarkSheetsModel built from the given database and toast manager. Every path that
 * reaches this object later, the two handed-out actions and the deferred picker build, goes
 * through the lifetime guard. The organize path asks the model to prepare first, then builds the
 * picker on a later main-queue turn, and a folder-list subscription keeps an open picker current.
 */
#include "library/views/BookmarkSheets.hpp"

#include "library/views/FolderPickerView.hpp"
#include "library/views/RenameBookmarkView.hpp"

namespace tavrin {

BookmarkSheets::BookmarkSheets(Gtk::Widget& anchor, std::shared_ptr<DatabaseManager> database,
                               std::shared_ptr<ToastManager> toasts)
    : anchor_(anchor), model_(std::move(database), std::move(toasts)) {
    // The picker follows the folder list, also folders created from it.
    foldersConnection_ = model_.organizeViewModel().signalChanged().connect([this]() {
        // The cast yields null when no sheet is open or when the open sheet is the rename sheet,
        // so only a visible picker is refreshed.
        if (auto* picker = dynamic_cast<FolderPickerView*>(sheet_.current())) {
            picker->setFolders(model_.organizeViewModel().folders());
        }
    });
}

BookmarkSheets::~BookmarkSheets() {
    // Disconnecting before closing keeps the folder subscription, which captures this, from
    // reaching an object being destroyed.
    foldersConnection_.disconnect();
    sheet_.close();
}

BookmarkRenameAction BookmarkSheets::renameAction() {
    return {lifetime_.wrap(std::function<void(const std::string&, const std::string&)>(
        [this](const std::string& id, const std::string& title) { presentRename(id, title); }))};
}

BookmarkOrganizeAction BookmarkSheets::organizeAction() {
    return {lifetime_.wrap(
        std::function<void(const std::string&)>([this](const std::string& id) { presentOrganize(id); }))};
}

void BookmarkSheets::present(std::unique_ptr<SheetWindow> sheet) { sheet_.present(std::move(sheet), &anchor_); }

void BookmarkSheets::presentRename(const std::string& conversationId, const std::string& currentTitle) {
    // The sheet receives whatever the model's rename returns for the trimmed-or-raw title it
    // submits.
    present(std::make_unique<RenameBookmarkView>(currentTitle, [this, conversationId](const std::string& title) {
        return model_.rename(conversationId, title);
    }));
}

void BookmarkSheets::presentOrganize(const std::string& conversationId) {
    model_.prepareOrganize();
    // Runs one main-queue turn after prepareOrganize and does nothing if these sheets are gone by
    // then.
    MainQueue::async(lifetime_.wrap([this, conversationId]() {
        // The bookmark's own folder carries the checkmark.
        std::optional<std::int64_t> current;
        // Each match overwrites `current`, so the last matching entry wins; with no match it stays
        // none.
        for (const auto& entry : model_.organizeViewModel().bookmarksWithShortcuts()) {
            if (entry.chat.conversationId == conversationId) current = entry.chat.folderId;
        }
        auto info = FolderPickerInfo::make(conversationId, current);
        present(std::make_unique<FolderPickerView>(
            model_.organizeViewModel().folders(), info.currentFolderId,
            [this, id = info.conversationId](std::optional<std::int64_t> folderId) { model_.organize(id, folderId); },
            [this](const std::string& name) { model_.createFolder(name); }));
    }));
}

}  // namespace tavrin
