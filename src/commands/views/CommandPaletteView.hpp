#pragma once

#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/listview.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/singleselection.h>
#include <sigc++/connection.h>

#include "ui/PresentationContext.hpp"
#include "commands/CommandPaletteViewModel.hpp"
#include "commands/views/CommandPaletteRows.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

class DatabaseManager;
class WebViewStore;

// The command palette: a search field over the matching entries, in a recycling list. The
// field keeps the keyboard focus: Up and Down move the highlight, Return runs the highlighted
// entry, Ctrl+Return runs it in a new panel (where the host offers that), Escape closes. A
// click runs the clicked entry. The chosen entry goes to the host's callback; the palette then
// asks to close. It owns its model, which reads the given profile's library and the recent
// conversations of the given page, and loads when the palette is first shown.
class CommandPaletteView : public Gtk::Box {
public:
    struct Callbacks {
        std::function<void(const Command&)> onSelectCommand;
        // Absent: Ctrl+Return runs like Return.
        std::function<void(const Command&)> onSelectCommandInNewTab;
        std::function<void()> onClose;
    };

    static constexpr const char* placeholder = "Search commands, gems, and workspaces...";
    static constexpr const char* emptyText = "No results found.";

    CommandPaletteView(PresentationContext context, std::shared_ptr<DatabaseManager> databaseManager,
                       const std::shared_ptr<WebViewStore>& webViewStore, Callbacks callbacks);
    // With a model made by the caller (tests, benchmarks).
    CommandPaletteView(PresentationContext context, std::unique_ptr<CommandPaletteViewModel> viewModel,
                       Callbacks callbacks);
    ~CommandPaletteView() override;

    CommandPaletteViewModel& viewModel() { return *viewModel_; }
    Gtk::Entry& searchField() { return search_; }
    Gtk::ListView& list() { return list_; }
    // Whether "No results found." is shown in place of the list.
    bool showsEmptyState() const { return empty_.get_visible(); }

    void focusSearch();
    // What Return (or Ctrl+Return with `inNewTab`) does: runs the highlighted entry.
    void run(bool inNewTab);
    // What a click on the row at `position` does.
    void runAt(unsigned position);
    void close();

private:
    void build(PresentationContext context);
    void refreshRows();
    void refreshSelection();
    void choose(const Command& command, bool inNewTab);

    std::unique_ptr<CommandPaletteViewModel> viewModel_;
    Callbacks callbacks_;
    Gtk::Box searchBar_;
    Gtk::Entry search_;
    Gtk::Label error_;
    Gtk::Label empty_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ListView list_;
    Glib::RefPtr<CommandPaletteRows> rows_;
    Glib::RefPtr<Gtk::SingleSelection> selection_;
    bool loaded_ = false;
    sigc::connection filteredConnection_;
    sigc::connection selectionConnection_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
