#pragma once

#include <memory>

#include "library/views/GemsListContent.hpp"
#include "settings/views/SettingsPaneParts.hpp"

namespace tavrin {

// The Gems tab of the Settings window: the gem list of the profile whose database it is given,
// under the pane's header, whose refresh button reads the gems again.
class GemsSettingsView : public SettingsPane {
public:
    GemsSettingsView(const std::shared_ptr<DatabaseManager>& database, GemsListContent::Actions actions);

    GemsListContent& list() { return *list_; }

private:
    std::shared_ptr<GemsViewModel> viewModel_;
    GemsListContent* list_ = nullptr;
};

}  // namespace tavrin
