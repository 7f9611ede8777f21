#pragma once

#include <memory>
#include <string>

#include "core/MainQueue.hpp"
#include "library/BookmarkOrganizeAction.hpp"
#include "library/BookmarkRenameAction.hpp"
#include "library/BookmarkSheetsModel.hpp"
#include "library/views/SheetWindow.hpp"

namespace Gtk {
class Widget;
}

namespace tavrin {

class DatabaseManager;
class ToastManager;

// The rename and move-to-folder sheets of one surface (the menu-bar page or a main window):
// hands out the two actions that open them for a bookmark, presents the sheet over the surface
// and writes the result to the surface's profile database, with toasts on its toast manager.
class BookmarkSheets {
public:
    BookmarkSheets(Gtk::Widget& anchor, std::shared_ptr<DatabaseManager> database,
                   std::shared_ptr<ToastManager> toasts);
    ~BookmarkSheets();
    BookmarkSheets(const BookmarkSheets&) = delete;
    BookmarkSheets& operator=(const BookmarkSheets&) = delete;

    // Both do nothing once these sheets are gone.
    BookmarkRenameAction renameAction();
    BookmarkOrganizeAction organizeAction();

    void presentRename(const std::string& conversationId, const std::string& currentTitle);
    // Reloads the folders, then shows the picker a turn later.
    void presentOrganize(const std::string& conversationId);

    SheetWindow* sheet() const { return sheet_.current(); }
    BookmarkSheetsModel& model() { return model_; }

private:
    void present(std::unique_ptr<SheetWindow> sheet);

    Gtk::Widget& anchor_;
    BookmarkSheetsModel model_;
    SheetSlot sheet_;
    sigc::connection foldersConnection_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
