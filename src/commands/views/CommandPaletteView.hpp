#pragma once

#include <functional>
#include <memory>

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/searchentry.h>
#include <sigc++/connection.h>

#include "ui/PresentationContext.hpp"
#include "commands/CommandPaletteViewModel.hpp"

namespace tavrin {

class WebViewStore;

// The command palette over a page: a search field and the matching entries. Enter or a click
// runs an entry through `onSelect`; Escape calls `onClose`.
class CommandPaletteView : public Gtk::Box {
public:
    CommandPaletteView(PresentationContext context, std::shared_ptr<WebViewStore> webViewStore,
                       std::function<void(const Command&)> onSelect, std::function<void()> onClose);
    ~CommandPaletteView() override;

    CommandPaletteViewModel& viewModel() { return viewModel_; }
    void focusSearch();
    void selectRow(int index);

private:
    void rebuild();

    CommandPaletteViewModel viewModel_;
    std::function<void(const Command&)> onSelect_;
    std::function<void()> onClose_;
    std::vector<Command> shown_;
    Gtk::SearchEntry search_;
    Gtk::ListBox list_;
    sigc::connection changed_;
};

}  // namespace tavrin
