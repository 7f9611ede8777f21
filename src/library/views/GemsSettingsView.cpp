/*
 * Builds the Gems settings pane: a column holding a gem list under a header with three actions.
 * The refresh action reloads the view model, which the list shares. The other two actions open a
 * Gemini gem page through the caller's openGemEditor, as an unpinned workspace named after the
 * page.
 */
#include "library/views/GemsSettingsView.hpp"

#include "core/AppConstants.hpp"

namespace tavrin {

GemsSettingsView::GemsSettingsView(GemsListContent::Actions actions)
    : SettingsPane("Gems Management", "Manage your custom Gems and assign keyboard shortcuts"),
      viewModel_(std::make_shared<GemsViewModel>()) {
    header().addAction(*makeSymbolButton("arrow.clockwise", "Refresh gems", [this]() { viewModel_->loadGems(); }));
    // The Gemini pages for the account's gems, each in a new window of the active profile.
    auto openPage = [open = actions.openGemEditor](const std::string& path, const std::string& title) {
        return [open, path, title]() {
            // With no openGemEditor given, these header buttons do nothing when clicked.
            if (!open) return;
            Workspace page;
            page.name = title;
            page.urls = {geminiHomeURL + path};
            page.isPinned = false;
            open(page);
        };
    };
    header().addAction(*makeSymbolButton("sparkles.rectangle.stack", "View all gems", openPage("/gems/view", "All Gems")));
    header().addAction(*makeSymbolButton("plus", "Create gem", openPage("/gems/create", "Create Gem")));
    // The actions are moved into the list only here, after openPage has already copied
    // openGemEditor. The header buttons therefore keep a working callable.
    list_ = Gtk::make_managed<GemsListContent>(viewModel_, std::move(actions));
    list_->set_vexpand(true);
    column().append(*list_);
}

}  // namespace tavrin
