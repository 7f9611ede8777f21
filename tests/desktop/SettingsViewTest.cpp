#include <gtest/gtest.h>

#include <gtkmm/label.h>

#include <cerrno>

#include "core/AtomicFile.hpp"
#include "core/NotificationCenter.hpp"
#include "core/UserDefaults.hpp"
#include "platform/autostart/LaunchAtLoginManager.hpp"
#include "platform/updates/UpdateManager.hpp"
#include "settings/views/GeminiSettingsView.hpp"
#include "settings/views/GeneralSettingsView.hpp"
#include "settings/views/PermissionsSettingsView.hpp"
#include "settings/views/SettingsView.hpp"
#include "settings/views/SupportSettingsView.hpp"
#include "support/FeedServer.hpp"
#include "support/MainLoop.hpp"
#include "desktop/DesktopFixture.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

class SettingsViewTest : public ::testing::Test {
protected:
    testing::TempXdg home;
    // The real writer, on a disk that can be made read-only.
    bool readOnly = false;
    UserDefaults defaults{home.appConfig() / "defaults.ini",
                          [this](const std::filesystem::path& file, const std::string& content) {
                              if (readOnly) throw FileWriteError(file, EACCES);
                              writeFileAtomically(file, content, 0600);
                          }};
    NotificationCenter notifications;
    testing::FeedServer feed;
    LaunchAtLoginManager loginItem{std::nullopt, "/usr/bin/tavrin"};
    UpdateManager updates{
        &defaults, std::make_unique<UpdateFeedChecker>(feed.url(), "0.1.0", testing::FeedServer::loopbackOrHttps()),
        [](const UpdateCheckResult&, bool) {}};
    testing::FakePermissionStatus status;
    DesktopSettingsOpener opener;
    PermissionManager permissions{&defaults, status, opener};
    // How often each pane from elsewhere was built, by the title its stand-in shows.
    std::map<std::string, int> built;

    SettingsPanes panes() {
        auto stand_in = [this](const char* title) {
            return [this, title]() -> Gtk::Widget* {
                ++built[title];
                return Gtk::make_managed<Gtk::Label>(title);
            };
        };
        return {stand_in("profiles"),  stand_in("shortcuts"),     stand_in("gems"),
                stand_in("bookmarks"), stand_in("slashCommands"), stand_in("workspaces")};
    }

    std::unique_ptr<SettingsView> makeView() {
        SettingsView::Services services{defaults,
                                        notifications,
                                        loginItem,
                                        updates,
                                        permissions,
                                        false,
                                        []() { return SupportInfo("1.2", "45", "Linux"); },
                                        {}};
        return std::make_unique<SettingsView>(std::move(services), panes());
    }

    // What a click on the row does.
    static void press(SettingsView& view, SettingsTab tab) {
        g_signal_emit_by_name(view.sidebarRow(tab)->gobj(), "clicked");
    }

    static std::string shownStandIn(const SettingsView& view) {
        auto* label = dynamic_cast<Gtk::Label*>(view.pane());
        return label ? std::string(label->get_text()) : std::string();
    }
};

TEST_F(SettingsViewTest, OpensOnTheStoredTabAndFollowsEveryWrite) {
    auto view = makeView();
    // Nothing stored: the Gems pane, its row highlighted.
    EXPECT_EQ(view->selectedTab(), SettingsTab::gems);
    EXPECT_EQ(shownStandIn(*view), "gems");
    EXPECT_TRUE(view->sidebarRow(SettingsTab::gems)->has_css_class("selected"));

    // Another component writes a tab while the window is open.
    defaults.setString("selectedSettingsTab", "profiles");
    EXPECT_EQ(shownStandIn(*view), "profiles");
    EXPECT_TRUE(view->sidebarRow(SettingsTab::profiles)->has_css_class("selected"));
    EXPECT_FALSE(view->sidebarRow(SettingsTab::gems)->has_css_class("selected"));
    defaults.setString("selectedSettingsTab", "profiles");
    EXPECT_EQ(built["profiles"], 1);  // the same tab again changes nothing

    // The row title is no raw value: Gems, and the stored text stays.
    defaults.setString("selectedSettingsTab", "Profiles");
    EXPECT_EQ(shownStandIn(*view), "gems");
    EXPECT_EQ(defaults.stringForKey("selectedSettingsTab"), "Profiles");

    // A press on the third row stores "permissions" (the ninth tab).
    press(*view, SettingsTab::permissions);
    EXPECT_EQ(defaults.stringForKey("selectedSettingsTab"), "permissions");
    EXPECT_NE(dynamic_cast<PermissionsSettingsView*>(view->pane()), nullptr);

    // Gems, Gemini, Gems: a new Gems pane each time.
    press(*view, SettingsTab::gems);
    press(*view, SettingsTab::gemini);
    EXPECT_NE(dynamic_cast<GeminiSettingsView*>(view->pane()), nullptr);
    press(*view, SettingsTab::gems);
    EXPECT_EQ(built["gems"], 4);

    // A new content (a reopened window) opens on the last tab chosen.
    press(*view, SettingsTab::workspaces);
    view.reset();
    auto reopened = makeView();
    EXPECT_EQ(reopened->selectedTab(), SettingsTab::workspaces);
    EXPECT_EQ(shownStandIn(*reopened), "workspaces");
}

TEST_F(SettingsViewTest, EveryTabShowsItsPane) {
    auto view = makeView();
    for (SettingsTab tab : allSettingsTabs) {
        press(*view, tab);
        ASSERT_NE(view->pane(), nullptr);
        switch (tab) {
            case SettingsTab::general: EXPECT_NE(dynamic_cast<GeneralSettingsView*>(view->pane()), nullptr); break;
            case SettingsTab::gemini: EXPECT_NE(dynamic_cast<GeminiSettingsView*>(view->pane()), nullptr); break;
            case SettingsTab::permissions:
                EXPECT_NE(dynamic_cast<PermissionsSettingsView*>(view->pane()), nullptr);
                break;
            case SettingsTab::support: EXPECT_NE(dynamic_cast<SupportSettingsView*>(view->pane()), nullptr); break;
            default: EXPECT_EQ(shownStandIn(*view), rawValue(tab));
        }
        int highlighted = 0;
        for (SettingsTab other : allSettingsTabs) highlighted += view->sidebarRow(other)->has_css_class("selected");
        EXPECT_EQ(highlighted, 1);
    }
    EXPECT_EQ(storedSettingsTab(defaults), SettingsTab::support);
}

// With the settings out of reach, the rows still change the pane: remembering the tab is a
// convenience whose failure is only logged, while a real setting still reports its own.
TEST_F(SettingsViewTest, RowsChangeThePaneWhenTheTabCannotBeRemembered) {
    auto view = makeView();
    std::vector<std::string> reported;
    defaults.signalSaveFailed().connect([&](const std::string& reason) { reported.push_back(reason); });
    readOnly = true;
    for (SettingsTab tab : {SettingsTab::profiles, SettingsTab::support}) {
        press(*view, tab);
        EXPECT_EQ(view->selectedTab(), tab);
        EXPECT_TRUE(view->sidebarRow(tab)->has_css_class("selected"));
    }
    EXPECT_NE(dynamic_cast<SupportSettingsView*>(view->pane()), nullptr);
    EXPECT_EQ(built["profiles"], 1);
    // A tab asked for from elsewhere ("Manage Profiles...", the palette) is shown too.
    storeSettingsTab(defaults, SettingsTab::bookmarks);
    EXPECT_EQ(view->selectedTab(), SettingsTab::bookmarks);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(storedSettingsTab(UserDefaults(home.appConfig() / "defaults.ini")), SettingsTab::gems);

    EXPECT_FALSE(defaults.setBool("hideUltraUpsell", true));
    EXPECT_EQ(reported, std::vector<std::string>{"defaults.ini: Permission denied"});
}

}  // namespace
}  // namespace tavrin
