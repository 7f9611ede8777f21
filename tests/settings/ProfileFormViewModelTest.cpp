/*
 * Tests the form used to create or edit a profile through a ProfileManager kept in a temporary
 * config. The form reports an icon grid and word titles for each icon. It allows confirm only when
 * the name has visible text. In create mode it appends a new profile; in edit mode it rewrites
 * name and icon in place. Each setter fires the change signal. confirm returns false when nothing
 * is saved, and true even when the edited profile has since been deleted.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "settings/ProfileFormViewModel.hpp"
#include "storage/ProfileManager.hpp"
#include "core/UserDefaults.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

// The manager starts with a single profile, so every profile a test creates comes after index 0.
class ProfileFormViewModelTest : public ::testing::Test {
protected:
    testing::TempXdg xdg;
    ProfileManager manager{UserDefaults::standard()};
    int changes = 0;

    // Returns a copy of the new record, so later renames do not change what the test compares
    // against.
    ProfileRecord work() {
        manager.createProfile("Work", "briefcase.fill");
        return manager.profiles().back();
    }
};

TEST_F(ProfileFormViewModelTest, TwentyDistinctIconsThatTheViewsCanDraw) {
    const std::set<std::string_view> distinct(ProfileFormViewModel::iconOptions.begin(),
                                              ProfileFormViewModel::iconOptions.end());
    // Twenty entries in a set means no icon repeats in the list.
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_EQ(ProfileFormViewModel::iconOptions.front(), ProfileFormViewModel::initialIcon);
}

// Tooltips and screen readers call each icon in words, never by its symbol id.
TEST_F(ProfileFormViewModelTest, EveryIconHasANameInWordsOfItsOwn) {
    std::set<std::string> titles;
    for (auto symbol : ProfileFormViewModel::iconOptions) {
        const auto title = ProfileFormViewModel::iconTitle(symbol);
        EXPECT_EQ(title.find('.'), std::string::npos) << symbol;
        EXPECT_TRUE(!title.empty() && std::isupper(static_cast<unsigned char>(title[0]))) << symbol;
        titles.insert(title);
    }
    // As many distinct titles as icons means no two icons share a title.
    EXPECT_EQ(titles.size(), ProfileFormViewModel::iconOptions.size());
    EXPECT_EQ(ProfileFormViewModel::iconTitle("briefcase.fill"), "Briefcase");
    EXPECT_EQ(ProfileFormViewModel::iconTitle("heart.fill"), "Heart");
}

// Every kind of whitespace counts as empty, including no-break, em, ideographic spaces and the
// line separator; one letter or one emoji is enough.
TEST_F(ProfileFormViewModelTest, ConfirmIsAllowedOnlyWithVisibleText) {
    ProfileFormViewModel form(manager);
    const std::pair<const char*, bool> table[] = {
        {"", false},          {"   ", false},
        {"\t\n\r ", false},   {"\u00a0\u2003\u3000", false},  // no-break, em and ideographic spaces
        {"\u2028", false},                                    // line separator
        {"W", true},          {"  Work  ", true},
        {"\U0001F600", true},
    };
    for (const auto& [name, allowed] : table) {
        form.setName(name);
        EXPECT_EQ(form.canConfirm(), allowed) << '"' << name << '"';
    }
}

TEST_F(ProfileFormViewModelTest, CreateStoresTheNameAsTypedAppendsAndLeavesTheActiveProfile) {
    ProfileFormViewModel form(manager);
    EXPECT_EQ(form.mode(), ProfileFormViewModel::Mode::create);
    EXPECT_EQ(form.title(), "New Profile");
    EXPECT_EQ(form.confirmLabel(), "Create");
    EXPECT_EQ(form.name(), "");
    EXPECT_EQ(form.selectedIcon(), "person.fill");
    // With an empty name confirm returns false and the manager still holds only its starting
    // profile.
    EXPECT_FALSE(form.confirm());  // disabled: nothing made
    EXPECT_EQ(manager.profiles().size(), 1u);

    const auto active = manager.activeProfileId();
    form.signalChanged().connect([this] { ++changes; });
    form.setName("  Side project ");
    form.selectIcon("airplane");
    // One signal for the name and one for the icon, so each setter fires exactly once.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(form.confirm());
    ASSERT_EQ(manager.profiles().size(), 2u);
    const auto& made = manager.profiles().back();
    // The name is stored untrimmed, with the spaces the user typed.
    EXPECT_EQ(made.name, "  Side project ");
    EXPECT_EQ(made.iconName, "airplane");
    EXPECT_FALSE(made.isDefault);
    // Creating a profile does not switch to it.
    EXPECT_EQ(manager.activeProfileId(), active);
}

TEST_F(ProfileFormViewModelTest, EditRenamesAndReIconsInPlaceKeepingIdentityAndDefaultFlag) {
    const auto record = work();
    manager.createProfile("Home", "house.fill");

    ProfileFormViewModel rename(manager, record);
    EXPECT_EQ(rename.title(), "Edit Profile");
    EXPECT_EQ(rename.confirmLabel(), "Save");
    EXPECT_EQ(rename.name(), "Work");
    EXPECT_EQ(rename.selectedIcon(), "briefcase.fill");
    rename.setName("Office");
    EXPECT_TRUE(rename.confirm());
    // The id and the default flag come from the record passed in, and only the name changes.
    EXPECT_EQ(manager.profiles()[1], (ProfileRecord{record.id, "Office", "briefcase.fill", false}));

    ProfileFormViewModel reIcon(manager, *manager.profile(record.id));
    reIcon.selectIcon("cpu");
    EXPECT_TRUE(reIcon.confirm());
    EXPECT_EQ(manager.profiles()[1], (ProfileRecord{record.id, "Office", "cpu", false}));
    // The edited profile stays at index 1 and Home keeps index 2.
    EXPECT_EQ(manager.profiles()[2].name, "Home");  // order kept

    ProfileFormViewModel cleared(manager, *manager.profile(record.id));
    cleared.setName(" ");
    // A blank name refuses confirm and the stored name stays "Office".
    EXPECT_FALSE(cleared.confirm());
    EXPECT_EQ(manager.profiles()[1].name, "Office");
}

TEST_F(ProfileFormViewModelTest, AnIconOutsideTheGridIsKeptAndAVanishedProfileIsNotRecreated) {
    manager.createProfile("Old", "tortoise.fill");
    const auto old = manager.profiles().back();
    ProfileFormViewModel keep(manager, old);
    keep.setName("Older");
    EXPECT_TRUE(keep.confirm());
    // Editing only the name keeps the profile's icon unchanged, even though the form shows its
    // icon grid.
    EXPECT_EQ(manager.profile(old.id)->iconName, "tortoise.fill");

    ProfileFormViewModel late(manager, *manager.profile(old.id));
    manager.deleteProfile(old.id, {});
    late.setName("Ghost");
    // Confirm on a deleted profile returns true but does not add it back; only the starting
    // profile remains.
    EXPECT_TRUE(late.confirm());
    EXPECT_FALSE(manager.profile(old.id));
    EXPECT_EQ(manager.profiles().size(), 1u);
}

}  // namespace
}  // namespace tavrin
