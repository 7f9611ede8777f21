/*
 * Checks how the footer looks. Once the application's own icons are added, each symbol SymbolIcons
 * knows must name an icon in the display's theme, and each profile icon option must map to a
 * picture no other option uses. The menu bar footer must show a themed gear and the active
 * profile's name. That name fits at the popover's width and is ellipsized once it is too long.
 * Each test resets the shared profiles on both sides and keeps the fixture's TempXdg for its whole
 * run.
 */
#include <gtest/gtest.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <set>
#include <string>

#include "ui/FooterActionsConfig.hpp"
#include "ui/FooterActionsView.hpp"
#include "ui/SymbolIcons.hpp"
#include "settings/ProfileFormViewModel.hpp"
#include "settings/views/ProfileSwitcherView.hpp"
#include "core/AppConstants.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// The first label below `widget`, depth first.
Gtk::Label* firstLabel(Gtk::Widget& widget) {
    // A label at the root is returned before any of its children are searched.
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) return label;
    // Children go first child, then its siblings, each searched all the way down before the next;
    // nullptr when the subtree has no label.
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* found = firstLabel(*child)) return found;
    }
    return nullptr;
}

class FooterLookTest : public ::testing::Test {
protected:
    // Profiles are shared across tests, so they are reset before and after each one; no test sees
    // another's profiles.
    void SetUp() override { testing::resetSharedProfiles(); }
    void TearDown() override { testing::resetSharedProfiles(); }
    testing::TempXdg home_;
};

TEST_F(FooterLookTest, EverySymbolHasAnIconInTheDesktopTheme) {
    // This runs before any has_icon check, so names met only by the application's own icons are
    // found in the theme.
    SymbolIcons::addOwnIcons();
    auto theme = Gtk::IconTheme::get_for_display(Gdk::Display::get_default());
    for (const auto& [symbol, name] : SymbolIcons::symbols()) {
        EXPECT_TRUE(theme->has_icon(name)) << symbol << " -> " << name;
    }
    // The sidebar's rows use these too.
    for (const char* symbol : {"star", "command", "diamond", "checkmark"}) EXPECT_TRUE(SymbolIcons::isKnown(symbol));

    // The image is never put into a widget here, so the test deletes it itself.
    auto* image = SymbolIcons::image("gearshape", 16);
    EXPECT_EQ(image->get_storage_type(), Gtk::Image::Type::ICON_NAME);
    EXPECT_EQ(image->get_icon_name(), "emblem-system-symbolic");
    EXPECT_EQ(image->get_pixel_size(), 16);
    delete image;
}

// Each profile icon is drawn by a picture of its own (a briefcase is no light bulb): one the
// desktop's theme has, or ours.
TEST_F(FooterLookTest, EveryProfileIconHasAPictureOfItsOwn) {
    SymbolIcons::addOwnIcons();
    auto theme = Gtk::IconTheme::get_for_display(Gdk::Display::get_default());
    std::set<std::string> pictures;
    for (auto symbol : ProfileFormViewModel::iconOptions) {
        const auto picture = SymbolIcons::iconName(symbol);
        EXPECT_TRUE(SymbolIcons::isKnown(symbol)) << symbol;
        EXPECT_TRUE(theme->has_icon(picture)) << symbol << " -> " << picture;
        // insert's second is false for a picture already seen, so two options sharing an icon name
        // fail with the symbol that repeats it.
        EXPECT_TRUE(pictures.insert(picture).second) << symbol << " shares " << picture;
    }
}

TEST_F(FooterLookTest, MenuBarFooterShowsThemedIconsAndTheActiveProfilesName) {
    // A second profile is needed: with one profile and no switch callback, the footer has no
    // profile switcher.
    testing::sharedProfiles().createProfile("Work", "briefcase.fill");
    FooterActionsView::Inputs inputs;
    inputs.config = FooterActionsConfig::menuBar();
    inputs.onSwitchProfile = [](const std::string&) {};
    inputs.profiles = &testing::sharedProfiles();
    auto* bar = Gtk::make_managed<FooterActionsView>(inputs, FooterActionsView::Environment{});
    Gtk::Window window;
    // Height -1 leaves the window its natural height; only the width is held to popoverWidth.
    window.set_default_size(popoverWidth, -1);
    window.set_child(*bar);
    window.present();

    auto* gear = dynamic_cast<Gtk::Image*>(bar->button(FooterActionsView::Button::settings)->get_child());
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->get_storage_type(), Gtk::Image::Type::ICON_NAME);
    EXPECT_EQ(gear->get_icon_name().raw(), SymbolIcons::iconName("gearshape"));

    ASSERT_NE(bar->profileSwitcher(), nullptr);
    auto* name = firstLabel(*bar->profileSwitcher());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->get_text().raw(), testing::sharedProfiles().activeProfile().name);
    // The label's width stays 0 until GTK lays it out, so the main loop runs until it has a size,
    // for 30 seconds at most.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return name->get_width() > 0; }, 30s));
    // The window stayed within popoverWidth, so the unellipsized name really fit in that width.
    EXPECT_LE(window.get_width(), popoverWidth);
    EXPECT_FALSE(name->get_layout()->is_ellipsized()) << name->get_width() << " px for " << name->get_text();

    // A name too long for the bar is cut short with an ellipsis.
    auto active = testing::sharedProfiles().activeProfile();
    active.name = "A profile name far too long to fit in the footer of the menu bar";
    testing::sharedProfiles().updateProfile(active);
    // The label is looked up again after the update rather than through the earlier pointer.
    name = firstLabel(*bar->profileSwitcher());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->get_text().raw(), active.name);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return name->get_width() > 0; }, 30s));
    EXPECT_TRUE(name->get_layout()->is_ellipsized());
    window.hide();
}

}  // namespace
}  // namespace tavrin
