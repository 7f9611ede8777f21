#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include "core/MainQueue.hpp"
#include "library/GemsViewModel.hpp"
#include "ui/LibraryListStates.hpp"
#include "ui/RecyclingRowList.hpp"
#include "library/views/SheetWindow.hpp"
#include "ui/SheetHost.hpp"

namespace tavrin {

// One profile's gems as a list: a search field over the titles, and per gem its pin, its
// Ctrl+digit badge that opens the shortcut sheet, and (under the pointer) the buttons that edit
// the gem on the Gemini site and delete it after a question. Rows are recycled. Every rule and
// write is the model's; the list keeps presentation state only, and reloads the model each time
// it comes on screen.
class GemsListContent : public Gtk::Box {
public:
    struct Actions {
        // The gem's edit page in a window of its own (GemsViewModel::editorWorkspace).
        std::function<void(const Workspace& editor)> openGemEditor;
    };

    GemsListContent(std::shared_ptr<GemsViewModel> viewModel, Actions actions);
    ~GemsListContent() override;

    GemsViewModel& viewModel() { return *viewModel_; }
    // "loading", "error", "empty" or "list".
    std::string shownContent() const;
    const std::vector<GemWithShortcut>& rows() const { return rows_; }
    Gtk::Entry& searchField() { return states_->searchField(); }
    // The rows on screen.
    RecyclingRowList& rowsView() { return *rowsView_; }

    // What a row does.
    void editShortcut(const GemWithShortcut& gem);
    void confirmDeleteGem(const GemWithShortcut& gem);
    void openGemEditor(const GemWithShortcut& gem);

    // The sheet or question on screen ("shortcut", "deleteGem", "deleteError"); nullptr / "".
    SheetWindow* presentedSheet() const;
    const std::string& presentedSheetName() const { return sheetName_; }

private:
    void refresh();
    void present(const std::string& name, std::unique_ptr<SheetWindow> sheet);
    void deleteGem(const GemWithShortcut& gem);
    Gtk::Widget* buildRow(const GemWithShortcut& entry);

    std::shared_ptr<GemsViewModel> viewModel_;
    Actions actions_;
    std::vector<GemWithShortcut> rows_;
    int pinnedCount_ = 0;
    std::optional<std::string> hoveredGemId_;

    LibraryListStates* states_ = nullptr;
    RecyclingRowList* rowsView_ = nullptr;
    SheetHost sheets_;
    std::string sheetName_;
    sigc::connection modelConnection_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
