#pragma once

#include <memory>

#include "library/views/GemsListContent.hpp"
#include "settings/views/SettingsPaneParts.hpp"

namespace tavrin {

// The Gems tab of the Settings window: the active profile's gem list under the pane's header,
// whose refresh button reads the gems again.
class GemsSettingsView : public SettingsPane {
public:
    explicit GemsSettingsView(GemsListContent::Actions actions);

    GemsListContent& list() { return *list_; }

private:
    std::shared_ptr<GemsViewModel> viewModel_;
    GemsListContent* list_ = nullptr;
};

}  // namespace tavrin
