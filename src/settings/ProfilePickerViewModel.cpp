/*
 * Drives the profile picker from the keyboard and from clicks. It keeps a selected row index into
 * ProfileManager's list, re-read on every call, and hands choices to the two callbacks given at
 * construction. Choosing the current profile never calls onSelectProfile.
 */
#include "settings/ProfilePickerViewModel.hpp"

#include <algorithm>

#include "storage/ProfileManager.hpp"

namespace tavrin {

ProfilePickerViewModel::ProfilePickerViewModel(ProfileManager& profileManager, std::string currentProfileId,
                                               std::function<void(const std::string&)> onSelectProfile,
                                               std::function<void()> onDismiss)
    : profileManager_(profileManager),
      currentProfileId_(std::move(currentProfileId)),
      onSelectProfile_(std::move(onSelectProfile)),
      onDismiss_(std::move(onDismiss)) {}

int ProfilePickerViewModel::contentHeight(std::size_t profileCount) {
    // The product is computed in long long so a huge count cannot overflow int before the cap: one
    // rowHeight per profile plus chromeHeight, capped at maxContentHeight.
    const auto wanted = static_cast<long long>(profileCount) * rowHeight + chromeHeight;
    return static_cast<int>(std::min<long long>(maxContentHeight, wanted));
}

void ProfilePickerViewModel::appear() {
    const auto& profiles = profileManager_.profiles();
    // Starts on the current profile's row, or on row 0 when that profile is not listed or the list
    // is empty.
    selectedIndex_ = 0;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].id == currentProfileId_) {
            selectedIndex_ = static_cast<int>(i);
            break;
        }
    }
}

void ProfilePickerViewModel::moveUp() {
    if (selectedIndex_ > 0) --selectedIndex_;
}

void ProfilePickerViewModel::moveDown() {
    const auto count = static_cast<int>(profileManager_.profiles().size());
    // With an empty list, count - 1 is -1, so the index never moves.
    if (selectedIndex_ < count - 1) ++selectedIndex_;
}

void ProfilePickerViewModel::moveToFirst() { selectedIndex_ = 0; }

void ProfilePickerViewModel::moveToLast() {
    const auto count = static_cast<int>(profileManager_.profiles().size());
    selectedIndex_ = std::max(0, count - 1);
}

void ProfilePickerViewModel::activate() {
    const auto& profiles = profileManager_.profiles();
    // The bounds check covers an empty list. Activating the current profile closes the picker,
    // while clicking it does nothing.
    if (selectedIndex_ < 0 || static_cast<std::size_t>(selectedIndex_) >= profiles.size()) return;
    const std::string id = profiles[static_cast<std::size_t>(selectedIndex_)].id;
    if (id == currentProfileId_) {
        dismiss();
    } else if (onSelectProfile_) {
        onSelectProfile_(id);
    }
}

void ProfilePickerViewModel::click(std::size_t index) {
    const auto& profiles = profileManager_.profiles();
    if (index >= profiles.size()) return;
    const std::string id = profiles[index].id;
    if (id != currentProfileId_ && onSelectProfile_) onSelectProfile_(id);
}

void ProfilePickerViewModel::dismiss() {
    if (onDismiss_) onDismiss_();
}

}  // namespace tavrin
