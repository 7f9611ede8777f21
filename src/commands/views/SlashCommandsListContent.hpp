#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/connection.h>

#include "commands/FileRevealer.hpp"
#include "commands/SlashCommandsViewModel.hpp"
#include "commands/views/LibrarySheet.hpp"
#include "core/MainQueue.hpp"
#include "ui/FailureAlert.hpp"
#include "ui/RecyclingRowList.hpp"

namespace tavrin {

class AddSlashCommandView;
class DatabaseManager;

// The slash commands of a store its host owns, grouped by folder: the root commands first,
// then one section per folder. Each row shows the base name and the prompt's first line, with
// buttons that show the file in the file manager and delete (after confirmation); its
// right-click menu also moves the command to another or a new folder. Delete on a focused row
// deletes at once. An empty state leads to the add form, which `showAddForm` opens too.
// Only the rows in view have widgets, recycled as they scroll, so thousands of commands cost
// what the window shows. Self-contained: any host (a sheet, a settings pane) can show it.
class SlashCommandsListContent : public Gtk::Box {
public:
    static constexpr const char* deleteTitle = "Delete Slash Command?";

    explicit SlashCommandsListContent(std::shared_ptr<SlashCommandsViewModel> store);
    ~SlashCommandsListContent() override;

    static std::string deleteMessage(const std::string& name);

    SlashCommandsViewModel& store() { return *store_; }
    void showAddForm();
    AddSlashCommandView* addForm() const { return addForm_; }
    // Asks before deleting; the dialog's Delete deletes.
    void askToDelete(const SlashCommandPrompt& prompt);
    void showMoveToNewFolder(const SlashCommandPrompt& prompt);
    bool showsEmptyState() const { return emptyState_.get_visible(); }
    // Whether the rows (rather than the loading or the empty state) are on screen.
    bool showsList() const { return scroller_.get_visible(); }
    // The sections as shown: none for the root group, then each folder's name; with the base
    // names of their rows.
    struct ShownSection {
        std::optional<std::string> folder;
        std::vector<std::string> rows;
    };
    const std::vector<ShownSection>& shownSections() const;
    LibrarySheet& dialog() { return dialog_; }
    RecyclingRowList& rowsView() { return *rowsView_; }

    // One line of the list: a folder's header or a command (an index into the store's list).
    struct Row {
        bool header = false;
        std::size_t folder = 0;  // header: index into folders_
        std::size_t prompt = 0;  // command: index into the store's slashCommandPrompts
    };

private:
    void rebuild();
    void fillEmptyState();
    Gtk::Widget* makeRow(int kind);
    void bindRow(Gtk::Widget& widget, std::size_t index);
    void later(std::function<void()> action);

    std::shared_ptr<SlashCommandsViewModel> store_;
    Gtk::Box loading_;
    Gtk::Box emptyState_;
    Gtk::ScrolledWindow scroller_;
    RecyclingRowList* rowsView_ = nullptr;
    std::vector<Row> rows_;
    std::vector<std::string> folders_;
    std::vector<std::size_t> headers_;  // the rows that are folder headers, ascending
    mutable std::vector<ShownSection> shown_;
    mutable bool shownCurrent_ = false;
    // One dialog at a time over the list: the add form, the delete confirmation or the move sheet.
    LibrarySheet dialog_;
    AddSlashCommandView* addForm_ = nullptr;
    sigc::connection changed_;
    LifetimeGuard lifetime_;
};

// The slash-command list as a page of its own, with its own store on the given profile's
// database and an add button: what the footers' slash-commands sheets show. A file that could
// not be shown in the file manager is told in an alert over the page's own window, where the
// user is looking, not under the sheet.
class SlashCommandsView : public Gtk::Box {
public:
    static constexpr const char* title = "Slash Commands";
    // Makes the revealer of "Show in File Manager", given what hears why a file was not shown
    // (FileManagerReveal::reportingFailures).
    using RevealerMaker = std::function<FileRevealer(std::function<void(const std::string& reason)> failed)>;

    SlashCommandsView(std::shared_ptr<DatabaseManager> databaseManager, const RevealerMaker& makeRevealer);
    ~SlashCommandsView() override;

    SlashCommandsListContent& content() { return *content_; }
    // The alert that says why a file was not shown; null before the first failure.
    Gtk::MessageDialog* revealFailureAlert() const { return revealFailureAlert_.dialog(); }

private:
    void showRevealFailure(const std::string& reason);

    SlashCommandsListContent* content_ = nullptr;
    FailureAlert revealFailureAlert_{true};
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
