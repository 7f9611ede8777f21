#pragma once

#include <functional>
#include <string>

#include "storage/ProfileRecord.hpp"

namespace tavrin {

class ProfileManager;

// The keyboard picker's state: which row is highlighted, which profile was active when the
// picker opened, and what Up, Down, Return and a click do. Switching and closing go to the
// two callbacks. Main thread only.
class ProfilePickerViewModel {
public:
    static constexpr int contentWidth = 280;
    static constexpr int rowHeight = 48;
    static constexpr int chromeHeight = 80;
    static constexpr int maxContentHeight = 400;

    ProfilePickerViewModel(ProfileManager& profileManager, std::string currentProfileId,
                           std::function<void(const std::string& profileId)> onSelectProfile,
                           std::function<void()> onDismiss);

    ProfileManager& profileManager() const { return profileManager_; }
    const std::string& currentProfileId() const { return currentProfileId_; }
    int selectedIndex() const { return selectedIndex_; }

    // The content's height for `profileCount` rows: 48 a row plus 80, at most 400.
    static int contentHeight(std::size_t profileCount);

    // When the picker comes on screen: the current profile's row, else the first.
    void appear();
    void moveUp();
    void moveDown();
    // Home and End: the first row, the last one.
    void moveToFirst();
    void moveToLast();
    // Return: closes on the current profile's row, switches on any other.
    void activate();
    // A click on a row: nothing on the current profile's row, a switch on any other.
    void click(std::size_t index);
    void dismiss();

private:
    ProfileManager& profileManager_;
    std::string currentProfileId_;
    std::function<void(const std::string&)> onSelectProfile_;
    std::function<void()> onDismiss_;
    int selectedIndex_ = 0;
};

}  // namespace tavrin
