/*
 * Tests the profile switcher list and its callbacks. The model is built with the manager, the id
 * active when it opened, a select callback and a dismiss callback. appear puts the highlight on
 * the current profile. Moves stop at either end. Activating or clicking the current row closes the
 * list or does nothing, while another row reports its id to the select callback. contentHeight
 * grows with the row count up to a cap.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/ProfilePickerViewModel.hpp"
#include "storage/ProfileManager.hpp"
#include "core/UserDefaults.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

class ProfilePickerViewModelTest : public ::testing::Test {
protected:
    testing::TempXdg xdg;
    ProfileManager manager{UserDefaults::standard()};
    // Ids passed to the select callback, and how many times the dismiss callback ran.
    std::vector<std::string> selected;
    int dismissed = 0;

    // Default, Work, Home; `current` is the profile active when the picker opened.
    ProfilePickerViewModel picker(std::size_t current) {
        // Work and Home are added only while the default profile is alone, so a second call reuses
        // the same three profiles.
        if (manager.profiles().size() == 1) {
            manager.createProfile("Work", "briefcase.fill");
            manager.createProfile("Home", "house.fill");
        }
        return ProfilePickerViewModel(
            manager, manager.profiles()[current].id, [this](const std::string& id) { selected.push_back(id); },
            [this] { ++dismissed; });
    }
    std::string id(std::size_t index) const { return manager.profiles()[index].id; }
};

TEST_F(ProfilePickerViewModelTest, ContentHeightFollowsTheRowsUpToFourHundred) {
    // Each row adds 48 to a base of 80: one row gives 128, six give 368, and seven would give 416,
    // which is capped at 400.
    const std::pair<std::size_t, int> table[] = {{0, 80}, {1, 128}, {3, 224}, {6, 368}, {7, 400}, {50, 400}};
    for (const auto& [count, height] : table) {
        EXPECT_EQ(ProfilePickerViewModel::contentHeight(count), height) << count;
    }
}

TEST_F(ProfilePickerViewModelTest, OpensOnTheCurrentProfileStopsAtBothEndsAndJumpsToEither) {
    auto model = picker(1);
    model.appear();
    EXPECT_EQ(model.selectedIndex(), 1);
    model.moveDown();
    model.moveDown();
    EXPECT_EQ(model.selectedIndex(), 2);
    model.moveUp();
    model.moveUp();
    model.moveUp();
    EXPECT_EQ(model.selectedIndex(), 0);
    model.moveToLast();
    EXPECT_EQ(model.selectedIndex(), 2);
    model.moveToFirst();
    EXPECT_EQ(model.selectedIndex(), 0);

    // An id not in the list puts the highlight on row 0; null callbacks are accepted when no row
    // is activated.
    ProfilePickerViewModel unknown(manager, "not-a-profile", nullptr, nullptr);
    unknown.appear();
    EXPECT_EQ(unknown.selectedIndex(), 0);
}

TEST_F(ProfilePickerViewModelTest, ReturnClosesOnTheCurrentProfileAndSwitchesOnAnother) {
    auto model = picker(0);
    model.appear();
    model.activate();
    // Activating the current profile only dismisses and selects nothing.
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(selected.empty());

    model.moveDown();
    model.activate();
    EXPECT_EQ(selected, std::vector<std::string>{id(1)});
    // Switching reports the id of row 1 and does not dismiss, so the count stays at 1.
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ProfilePickerViewModelTest, AClickOnTheCurrentRowDoesNothingAndOnAnotherSwitches) {
    auto model = picker(2);
    model.click(2);
    // Clicking the current row and a row past the end both do nothing.
    model.click(7);  // past the end
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(dismissed, 0);
    model.click(0);
    EXPECT_EQ(selected, std::vector<std::string>{id(0)});
}

TEST_F(ProfilePickerViewModelTest, AHighlightPastAShrunkListDoesNothing) {
    auto model = picker(0);
    model.appear();
    model.moveDown();
    model.moveDown();
    manager.deleteProfile(id(2), {});
    manager.deleteProfile(id(1), {});
    // The highlight stayed at 2 while the list shrank to one row, so activate neither selects nor
    // dismisses.
    model.activate();
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(dismissed, 0);
}

}  // namespace
}  // namespace tavrin
