#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/listboxrow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

#include "bridge/WebsiteDataStore.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "settings/ProfileAlertTexts.hpp"
#include "settings/views/ProfilePickerView.hpp"
#include "settings/views/ProfilePickerWindowController.hpp"
#include "settings/views/ProfileSwitcherView.hpp"
#include "settings/views/ProfilesSettingsView.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/AccessibleState.hpp"
#include "support/SharedProfiles.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"
#include "platform/x11/X11Window.hpp"
#include "windows/views/ProfileBoundWindow.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every descendant of `root` that is a T and passes `match`.
template <typename T>
std::vector<T*> find(Gtk::Widget& root, const std::function<bool(T&)>& match = nullptr) {
    std::vector<T*> found;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* typed = dynamic_cast<T*>(child); typed && (!match || match(*typed))) found.push_back(typed);
        auto deeper = find<T>(*child, match);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

std::vector<Gtk::Button*> buttonsWithTooltip(Gtk::Widget& root, const std::string& tooltip) {
    return find<Gtk::Button>(root, [&](Gtk::Button& b) { return b.get_tooltip_text().raw() == tooltip; });
}

bool showsText(Gtk::Widget& root, const std::string& text) {
    return !find<Gtk::Label>(root, [&](Gtk::Label& l) { return l.get_text().raw() == text; }).empty();
}

// What a click on the button does (activate() would wait for the pressed look to pass).
void click(Gtk::Button* button) { g_signal_emit_by_name(button->gobj(), "clicked"); }

// The open windows of a profile.
int windowsOf(const std::string& profileId) {
    int count = 0;
    for (auto* window : Gtk::Window::list_toplevels()) {
        auto* bound = dynamic_cast<ProfileBoundWindow*>(window);
        if (bound && bound->get_visible() && bound->profileId() == profileId) ++count;
    }
    return count;
}

// Fresh shared profile services for one test, before the views are made and after they are gone.
struct FreshServices {
    FreshServices() { reset(); }
    ~FreshServices() { reset(); }
    static void reset() {
        DatabaseManager::removeAllCachedForTesting();
        WebsiteDataStore::resetForTesting();
        testing::resetSharedProfiles();
    }
};

class ProfileScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager().createProfile("Work", "briefcase.fill");
        window.set_child(pane);
        window.present();
    }
    void TearDown() override { window.hide(); }
    static ProfileManager& manager() { return testing::sharedProfiles(); }
    std::string defaultId() const { return manager().profiles()[0].id; }
    std::string workId() const { return manager().profiles()[1].id; }
    // The row button that shows a profile's name.
    Gtk::Button* rowOf(const std::string& name) {
        auto found = find<Gtk::Button>(
            pane, [&](Gtk::Button& b) { return b.has_css_class("tavrin-profile-select") && showsText(b, name); });
        return found.empty() ? nullptr : found.front();
    }

    testing::TempXdg xdg;
    FreshServices services;
    Gtk::Window window;
    bool websiteDataRemovalFails = false;
    ProfilesSettingsView pane{
        testing::sharedProfiles(),
        {&ProfileBoundWindow::closeWindows, [this](const std::string& id, std::function<void(bool)> done) {
             if (websiteDataRemovalFails) return done(false);
             WebsiteDataStore::removeDataStoreForIdentifier(id, std::move(done));
         }}};
};

TEST_F(ProfileScreensTest, ThePaneListsEveryProfileWithBadgeCheckAndEditingOnlyForOthers) {
    // The pane follows the manager: the profile made in SetUp is there.
    ASSERT_NE(rowOf("Default"), nullptr);
    ASSERT_NE(rowOf("Work"), nullptr);
    EXPECT_TRUE(showsText(*rowOf("Default"), "Default"));  // the name and the badge
    EXPECT_EQ(find<Gtk::Label>(*rowOf("Work"), [](Gtk::Label& l) { return l.get_text().raw() == "Default"; }).size(),
              0u);
    EXPECT_EQ(buttonsWithTooltip(pane, "Edit profile").size(), 1u);
    EXPECT_EQ(buttonsWithTooltip(pane, "Delete profile").size(), 1u);
    EXPECT_FALSE(pane.removalNotice().get_visible());

    // Two profiles of one name get a row each; a rename shows at once.
    manager().createProfile("Work", "leaf.fill");
    EXPECT_EQ(buttonsWithTooltip(pane, "Edit profile").size(), 2u);
    auto renamed = manager().profiles()[2];
    renamed.name = "Garden";
    manager().updateProfile(renamed);
    EXPECT_NE(rowOf("Garden"), nullptr);
}

// The active profile is read as the chosen one, by a state a screen reader says, not only by the
// check mark's picture; so is the footer menu's, whose popover is called in words.
TEST_F(ProfileScreensTest, TheActiveProfileIsReadAsTheChosenOneInThePaneAndTheFooterMenu) {
    ASSERT_NE(rowOf("Default"), nullptr);
    EXPECT_TRUE(testing::readsAs(*rowOf("Default"), "Default"));
    EXPECT_EQ(testing::choiceOf(*rowOf("Default")), "chosen");
    EXPECT_TRUE(testing::readsAs(*rowOf("Work"), "Work"));
    EXPECT_EQ(testing::choiceOf(*rowOf("Work")), "not chosen");

    ProfileSwitcherView menu(
        manager(), [](const std::string&) {}, nullptr);
    ASSERT_NE(menu.get_popover(), nullptr);
    EXPECT_TRUE(testing::readsAs(*menu.get_popover(), "Profiles"));
    const auto items = testing::choicesUnder(*menu.get_popover());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(testing::readsAs(*items[0], "Default"));
    EXPECT_EQ(testing::choiceOf(*items[0]), "chosen");
    EXPECT_TRUE(testing::readsAs(*items[1], "Work"));
    EXPECT_EQ(testing::choiceOf(*items[1]), "not chosen");
}

// Each row of the pane is read by what it shows; Tab goes from button to button and never stops
// on a row, which has nothing of its own to do.
TEST_F(ProfileScreensTest, RowsAreReadByWhatTheyShowAndTabStopsOnlyOnTheirButtons) {
    const auto rows = find<Gtk::ListBoxRow>(pane.list());
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string> shown{"Default", "Work", "New Profile"};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(testing::readsAs(*rows[i], shown[i])) << shown[i];

    // Once round the window, from its first stop back to it.
    std::vector<std::string> stops;
    Gtk::Widget* first = nullptr;
    for (int press = 0; press < 20; ++press) {
        window.child_focus(Gtk::DirectionType::TAB_FORWARD);
        auto* focus = window.get_focus();
        if (!focus || focus == first) break;
        if (!first) first = focus;
        stops.push_back(dynamic_cast<Gtk::ListBoxRow*>(focus) ? "a row" : focus->get_tooltip_text().raw());
    }
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "a row"), 0);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "Edit profile"), 1);
    EXPECT_EQ(stops.size(), 5u);  // the two profiles, the pencil and the trash, New Profile
}

TEST_F(ProfileScreensTest, ARowClickAsksBeforeSwitchingAndTheSwitchPostsOnceLeavingOtherWindowsOpen) {
    auto* defaultWindow = ProfileBoundWindow::open(testing::sharedProfiles(), defaultId(), "Tavrin",
                                                   *Gtk::make_managed<Gtk::Label>("page"));
    ASSERT_NE(defaultWindow, nullptr);
    int posts = 0;
    auto token = NotificationCenter::defaultCenter().observe(notifications::activeProfileDidChange, [&] { ++posts; });

    click(rowOf("Default"));  // the active profile: nothing
    EXPECT_EQ(pane.alert(), nullptr);

    click(rowOf("Work"));
    ASSERT_NE(pane.alert(), nullptr);
    EXPECT_EQ(pane.alert()->get_title().raw(), "Switch Profile");
    EXPECT_TRUE(showsText(*pane.alert(), ProfileAlertTexts::switchMessage("Work")));
    pane.alert()->cancel();
    testing::runMainLoopFor(30ms);
    EXPECT_EQ(manager().activeProfileId(), defaultId());

    click(rowOf("Work"));
    pane.alert()->confirm();
    EXPECT_EQ(manager().activeProfileId(), defaultId());  // after the click has been handled
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager().activeProfileId() == workId(); }));
    // A screen reader hears the new active profile as the chosen one.
    EXPECT_EQ(testing::choiceOf(*rowOf("Work")), "chosen");
    EXPECT_EQ(testing::choiceOf(*rowOf("Default")), "not chosen");
    testing::runMainLoopFor(30ms);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(windowsOf(defaultId()), 1);
    defaultWindow->close();
}

TEST_F(ProfileScreensTest, TheCreateSheetAddsAProfileLastWithoutSwitching) {
    auto newProfile = find<Gtk::Button>(pane, [](Gtk::Button& b) { return showsText(b, "New Profile"); });
    ASSERT_EQ(newProfile.size(), 1u);
    click(newProfile.front());
    auto* sheet = pane.sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->get_title().raw(), "New Profile");
    EXPECT_FALSE(sheet->confirmButton().get_sensitive());
    EXPECT_TRUE(sheet->iconCell("person.fill")->has_css_class("selected"));

    sheet->nameField().set_text("   ");
    EXPECT_FALSE(sheet->confirmButton().get_sensitive());
    sheet->nameField().set_text(" Lab ");
    click(sheet->iconCell("flask.fill"));
    EXPECT_TRUE(sheet->iconCell("flask.fill")->has_css_class("selected"));
    EXPECT_FALSE(sheet->iconCell("person.fill")->has_css_class("selected"));
    click(&sheet->confirmButton());

    ASSERT_EQ(manager().profiles().size(), 3u);
    EXPECT_EQ(manager().profiles().back().name, " Lab ");
    EXPECT_EQ(manager().profiles().back().iconName, "flask.fill");
    EXPECT_EQ(manager().activeProfileId(), defaultId());
    EXPECT_NE(rowOf(" Lab "), nullptr);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return pane.sheet() == nullptr; }));

    // Cancel saves nothing.
    newProfile = find<Gtk::Button>(pane, [](Gtk::Button& b) { return showsText(b, "New Profile"); });
    click(newProfile.front());
    pane.sheet()->nameField().set_text("Never");
    click(&pane.sheet()->cancelButton());
    EXPECT_EQ(manager().profiles().size(), 3u);
}

TEST_F(ProfileScreensTest, TheEditSheetOpensOnTheProfileAndSavesInPlace) {
    click(buttonsWithTooltip(pane, "Edit profile").front());
    auto* sheet = pane.sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->get_title().raw(), "Edit Profile");
    EXPECT_EQ(sheet->nameField().get_text().raw(), "Work");
    EXPECT_TRUE(sheet->iconCell("briefcase.fill")->has_css_class("selected"));
    click(sheet->iconCell("cpu"));
    click(&sheet->confirmButton());
    EXPECT_EQ(manager().profiles()[1], (ProfileRecord{workId(), "Work", "cpu", false}));
    EXPECT_EQ(pane.alert(), nullptr);  // no switch was asked for
}

TEST_F(ProfileScreensTest, DeletingRemovesTheDatabaseWebsiteDataAndWindowsOfThatProfileOnly) {
    const auto id = workId();
    const fs::path folder = xdg.appData() / "Profiles" / id;
    ASSERT_TRUE(DatabaseManager::forProfile(testing::sharedProfiles(), id));
    ASSERT_TRUE(WebsiteDataStore::forIdentifier(id));  // the session its pages used
    ASSERT_TRUE(fs::exists(folder / "db.sqlite"));
    ASSERT_TRUE(fs::is_directory(WebsiteDataStore::dataDirectory(id)));
    ProfileBoundWindow::open(testing::sharedProfiles(), id, "Tavrin", *Gtk::make_managed<Gtk::Label>("work page"));
    auto* other = ProfileBoundWindow::open(testing::sharedProfiles(), defaultId(), "Tavrin",
                                           *Gtk::make_managed<Gtk::Label>("page"));
    ASSERT_EQ(windowsOf(id), 1);

    click(buttonsWithTooltip(pane, "Delete profile").front());
    ASSERT_NE(pane.alert(), nullptr);
    EXPECT_EQ(pane.alert()->get_title().raw(), "Delete Profile");
    EXPECT_TRUE(showsText(*pane.alert(), ProfileAlertTexts::deleteMessage("Work")));
    pane.alert()->cancel();
    EXPECT_EQ(manager().profiles().size(), 2u);

    click(buttonsWithTooltip(pane, "Delete profile").front());
    pane.alert()->confirm();
    EXPECT_EQ(manager().profiles().size(), 1u);
    EXPECT_EQ(rowOf("Work"), nullptr);
    EXPECT_EQ(windowsOf(id), 0);
    EXPECT_EQ(windowsOf(defaultId()), 1);
    EXPECT_FALSE(fs::exists(folder / "db.sqlite"));
    // The website data goes in a later task, once WebKit has cleared it.
    EXPECT_TRUE(testing::runMainLoopUntil(
        [&] { return !fs::exists(folder) && !fs::exists(WebsiteDataStore::cacheDirectory(id)); }, 10s));
    EXPECT_TRUE(manager().pendingWebsiteDataRemovals().empty());
    EXPECT_FALSE(pane.removalNotice().get_visible());
    // The default profile is never offered for deletion.
    EXPECT_TRUE(buttonsWithTooltip(pane, "Delete profile").empty());
    other->close();
}

TEST_F(ProfileScreensTest, AWebSessionThatCouldNotBeRemovedIsToldInThePane) {
    websiteDataRemovalFails = true;
    click(buttonsWithTooltip(pane, "Delete profile").front());
    pane.alert()->confirm();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pane.removalNotice().get_visible(); }));
    EXPECT_EQ(pane.removalNotice().get_text().raw(), ProfileAlertTexts::websiteDataRemovalFailed("Work"));
    // A pane opened later still says so.
    ProfilesSettingsView later(manager(), {});
    EXPECT_TRUE(later.removalNotice().get_visible());
}

TEST_F(ProfileScreensTest, TheFooterMenuAsksWithTheSameWordsAndHandsOverTheChoiceOnce) {
    std::vector<std::string> switched;
    ProfileSwitcherView menu(
        manager(), [&](const std::string& id) { switched.push_back(id); }, nullptr);
    menu.choose(defaultId());
    EXPECT_EQ(menu.alert(), nullptr);
    menu.choose(workId());
    ASSERT_NE(menu.alert(), nullptr);
    EXPECT_EQ(menu.alert()->get_title().raw(), "Switch Profile");
    EXPECT_TRUE(showsText(*menu.alert(), ProfileAlertTexts::switchMessage("Work")));
    menu.alert()->cancel();
    EXPECT_TRUE(switched.empty());
    // Answered, the alert goes at once (no hidden window is kept); a second answer in the same
    // turn hands over nothing more.
    EXPECT_EQ(menu.alert(), nullptr);
    menu.choose(workId());
    auto* alert = menu.alert();
    ASSERT_NE(alert, nullptr);
    alert->confirm();
    EXPECT_EQ(menu.alert(), nullptr);
    alert->confirm();
    EXPECT_EQ(switched, std::vector<std::string>{workId()});
}

TEST_F(ProfileScreensTest, ThePickerHighlightsTheActiveProfileAndReturnSwitchesAfterClosing) {
    manager().createProfile("Home", "house.fill");
    ProfilePickerWindowController picker(manager());
    picker.show();
    ASSERT_NE(picker.window(), nullptr);
    EXPECT_EQ(picker.window()->get_title().raw(), "Switch Profile");
    auto* view = picker.view();
    ASSERT_EQ(view->rows().size(), 3u);
    EXPECT_TRUE(view->rows()[0]->has_css_class("selected"));
    int width = 0, height = 0;
    view->get_size_request(width, height);
    EXPECT_EQ(width, 280);
    EXPECT_EQ(height, 224);

    view->handleKey(GDK_KEY_Down);
    view->handleKey(GDK_KEY_Down);
    view->handleKey(GDK_KEY_Down);
    EXPECT_TRUE(view->rows()[2]->has_css_class("selected"));
    EXPECT_FALSE(view->rows()[0]->has_css_class("selected"));
    // The keyboard went with the highlight.
    EXPECT_TRUE(view->rows()[2]->is_focus());
    view->handleKey(GDK_KEY_Return);
    EXPECT_EQ(picker.window(), nullptr);  // closed first
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager().activeProfileId() == manager().profiles()[2].id; }));

    // Opened again it highlights the new active profile; Return there only closes.
    picker.show();
    EXPECT_TRUE(picker.view()->rows()[2]->has_css_class("selected"));
    picker.view()->handleKey(GDK_KEY_Return);
    EXPECT_EQ(picker.window(), nullptr);
    picker.show();
    picker.view()->handleKey(GDK_KEY_Escape);
    EXPECT_EQ(picker.window(), nullptr);
    testing::runMainLoopFor(30ms);
    EXPECT_EQ(manager().activeProfileId(), manager().profiles()[2].id);
}

// The picker opens across its window with its top 40 pixels under the window's top, whatever its
// own height.
TEST_F(ProfileScreensTest, ThePickerOpensAcrossItsAnchorWindowNearItsTop) {
    Gtk::Window anchor;
    Gtk::Box content;
    content.set_size_request(600, 560);
    anchor.set_child(content);
    anchor.present();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return X11Window::position(anchor).has_value(); }));
    X11Window::moveTo(anchor, 100, 120);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return X11Window::position(anchor) == X11Window::Point{100, 120}; }));

    ProfilePickerWindowController picker(manager());
    picker.show(&anchor);
    Gtk::Window& window = *picker.window();
    EXPECT_EQ(window.get_transient_for(), &anchor);
    // The middle of its top edge.
    const auto topOf = [](Gtk::Window& shown) {
        const auto corner = X11Window::position(shown).value_or(X11Window::Point{-10000, -10000});
        return X11Window::Point{corner.first + shown.get_width() / 2, corner.second};
    };
    const X11Window::Point expected{100 + 600 / 2, 120 + 40};
    X11Window::Point top;
    EXPECT_TRUE(testing::runMainLoopUntil([&] {
        if (!X11Window::position(window) || window.get_height() <= 0) return false;
        top = topOf(window);
        // Within the few pixels of the borders GTK draws around a window of its own title bar.
        return std::abs(top.first - expected.first) <= 10 && std::abs(top.second - expected.second) <= 10;
    })) << "the picker's top at "
        << top.first << "," << top.second << ", expected at " << expected.first << "," << expected.second;
    picker.close();
    anchor.hide();
}

// Memory is handed out filled with a pattern here instead of whatever was there before: a title
// bar that makes GTK read what it never wrote ends the program at every opening, not now and then.
TEST_F(ProfileScreensTest, ThePickerOpensWhateverFreshMemoryHolds) {
    mallopt(M_PERTURB, 0xa5);
    const std::shared_ptr<void> plainAgain(nullptr, [](void*) { mallopt(M_PERTURB, 0); });
    ProfilePickerWindowController picker(manager());
    for (int show = 1; show <= 3; ++show) {
        picker.show();
        ASSERT_NE(picker.window(), nullptr) << "show " << show;
        Gtk::Window& window = *picker.window();
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return window.get_mapped(); })) << "show " << show;
        EXPECT_EQ(picker.view()->rows().size(), 2u) << "show " << show;
        picker.close();
    }
}

// Its title bar shows its title, once (the window's content does not say it again), and a
// screen reader hears it once, as the window's name.
TEST_F(ProfileScreensTest, ThePickerShowsItsTitleOnce) {
    ProfilePickerWindowController picker(manager());
    picker.show();
    ASSERT_NE(picker.window(), nullptr);
    Gtk::Window& window = *picker.window();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return window.get_mapped(); }));
    const auto titles = find<Gtk::Label>(
        window, [](Gtk::Label& label) { return label.get_text().raw() == "Switch Profile" && label.is_drawable(); });
    ASSERT_EQ(titles.size(), 1u) << "the picker shows its title " << titles.size() << " times";
    auto* titlebar = window.get_titlebar();
    ASSERT_NE(titlebar, nullptr);
    EXPECT_TRUE(titles.front()->is_ancestor(*titlebar)) << "the title is not in the title bar";
    EXPECT_EQ(titles.front()->get_accessible_role(), Gtk::Accessible::Role::PRESENTATION);
    picker.close();
}

}  // namespace
}  // namespace tavrin
