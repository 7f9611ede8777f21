#include "library/views/GemsSettingsView.hpp"

namespace tavrin {

GemsSettingsView::GemsSettingsView(GemsListContent::Actions actions)
    : SettingsPane("Gems Management", "Manage your custom Gems and assign keyboard shortcuts"),
      viewModel_(std::make_shared<GemsViewModel>()) {
    header().addAction(*makeSymbolButton("arrow.clockwise", "Refresh gems", [this]() { viewModel_->loadGems(); }));
    list_ = Gtk::make_managed<GemsListContent>(viewModel_, std::move(actions));
    list_->set_vexpand(true);
    column().append(*list_);
}

}  // namespace tavrin
