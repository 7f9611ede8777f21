/*
 * Tests the tray item through the test's bus harness: it registers with a status-notifier watcher,
 * its Activate toggles the presentation, the menu it draws for the host leaves no window behind,
 * and its dbusmenu layout follows profiles and workspaces. The fixture sets up the manager with
 * placeholder content and the shared profiles, then waits until the item is registered. Tests read
 * the menu through GetLayout, parse it into MenuNode trees and click entries through Event. Ids
 * are compared by place, so a test can tell whether an id stays with its entry. The last test
 * starts without a watcher and brings one up later.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <gtkmm/popovermenu.h>
#include <gtkmm/window.h>

#include "support/BusHarness.hpp"
#include "DesktopFixture.hpp"
#include "app/MenuBarContextMenu.hpp"
#include "app/MenuBarPlaceholderContent.hpp"
#include "app/PopoverWindow.hpp"
#include "core/AppConstants.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/Workspace.hpp"
#include "storage/WorkspaceRepository.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

// One dbusmenu entry as read from GetLayout: its id, its label (or "-" for a separator), its
// enabled flag (true when the property is absent), the first key combination of its shortcut, and
// its children in order.
struct MenuNode {
    int id = 0;
    std::string label;  // "-" for a separator
    bool enabled = true;
    std::vector<std::string> shortcut;
    std::vector<MenuNode> children;
};

// Reads a node of type (ia{sv}av). Every GVariant taken with @ or get_child_value is owned here
// and unreffed before returning. The &s strings point into properties, so they are copied into
// std::string before properties is unreffed.
MenuNode parseNode(GVariant* node) {
    MenuNode result;
    GVariant* properties = nullptr;
    GVariant* children = nullptr;
    g_variant_get(node, "(i@a{sv}@av)", &result.id, &properties, &children);
    const gchar* text = nullptr;
    if (g_variant_lookup(properties, "label", "&s", &text)) result.label = text;
    // A separator's type overrides any label, so separators compare as "-" in labels() and find().
    if (g_variant_lookup(properties, "type", "&s", &text) && std::string(text) == "separator") result.label = "-";
    gboolean enabled = TRUE;
    if (g_variant_lookup(properties, "enabled", "b", &enabled)) result.enabled = enabled;
    // Only the first combination of the "aas" shortcut is kept; for example [["Control","n"]]
    // gives {"Control","n"}. g_variant_get_strv hands back an array to g_free, but its strings
    // belong to the variant.
    if (GVariant* shortcut = g_variant_lookup_value(properties, "shortcut", G_VARIANT_TYPE("aas"))) {
        GVariant* first = g_variant_get_child_value(shortcut, 0);
        gsize count = 0;
        const gchar** keys = g_variant_get_strv(first, &count);
        for (gsize i = 0; i < count; ++i) result.shortcut.emplace_back(keys[i]);
        g_free(keys);
        g_variant_unref(first);
        g_variant_unref(shortcut);
    }
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        // Each child arrives boxed in a variant, so it is unboxed before the recursive call.
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        result.children.push_back(parseNode(child));
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(properties);
    g_variant_unref(children);
    return result;
}

std::vector<std::string> labels(const std::vector<MenuNode>& nodes) {
    std::vector<std::string> result;
    for (const auto& node : nodes) result.push_back(node.label);
    return result;
}

// Returns the first entry with exactly that label, or nullptr. Callers that dereference the result
// at once rely on the label being there.
const MenuNode* find(const std::vector<MenuNode>& nodes, const std::string& label) {
    for (const auto& node : nodes) {
        if (node.label == label) return &node;
    }
    return nullptr;
}

// Each entry's id by its place: its parents' labels, its label, and which of its alike siblings it is.
void collectIds(const std::vector<MenuNode>& nodes, const std::string& parent, std::map<std::string, int>& ids) {
    std::map<std::string, int> seen;
    for (const auto& node : nodes) {
        // The per-label counter tells alike siblings apart. seen[label]++ yields the count before
        // the increment, so the two top-level separators become "/-#0" and "/-#1", and Research
        // under Workspaces becomes "/Workspaces#0/Research#0".
        const std::string place = parent + "/" + node.label + "#" + std::to_string(seen[node.label]++);
        ids[place] = node.id;
        collectIds(node.children, place, ids);
    }
}

// Starts from the root's children, so the root itself (id 0, asked for in GetLayout) has no place.
std::map<std::string, int> idsByPlace(const MenuNode& root) {
    std::map<std::string, int> ids;
    collectIds(root.children, "", ids);
    return ids;
}

class TrayTest : public ::testing::Test, public testing::DesktopFixture {
protected:
    testing::BusHarness bus;

    // The shared profiles are passed so the menu can show profile entries. The wait of up to 30
    // seconds lets the item find the watcher before any test calls it.
    void SetUp() override {
        MenuBarContextMenu::Actions actions;
        actions.profiles = &testing::sharedProfiles();
        manager->setup(&MenuBarPlaceholderContent::create, std::move(actions));
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return item()->isRegistered(); }, std::chrono::seconds(30)));
    }

    // The last name registered with the watcher; empty when nothing has registered.
    std::string service() const { return bus.registeredItems().empty() ? "" : bus.registeredItems().back(); }

    // Asks for the whole tree: parent 0, depth -1 and an empty property list, which asks for every
    // property. The revision is read but not checked. A failed call is recorded as a test failure
    // and yields an empty node.
    MenuNode layout() {
        std::string error;
        GVariant* reply = bus.call(service(), "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                   g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), &error);
        EXPECT_NE(reply, nullptr) << error;
        if (!reply) return {};
        guint32 revision = 0;
        GVariant* root = nullptr;
        g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
        MenuNode node = parseNode(root);
        g_variant_unref(root);
        g_variant_unref(reply);
        return node;
    }

    // Sends a "clicked" event with an int32 0 payload and time 0. The reply only confirms that the
    // call arrived; tests wait on the main loop for the action itself.
    void click(int id) {
        GVariant* reply = bus.call(service(), "/MenuBar", "com.canonical.dbusmenu", "Event",
                                   g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    }
};

TEST_F(TrayTest, RegistersWithTheWatcherAndActivateTogglesThePresentation) {
    // Exactly one registration, under the item's own service name.
    ASSERT_EQ(bus.registeredItems().size(), 1u);
    EXPECT_EQ(service(), item()->serviceName());

    // IconPixmap is read through the Properties interface and must hold at least one pixmap.
    GVariant* icon = bus.call(service(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                              g_variant_new("(ss)", "org.kde.StatusNotifierItem", "IconPixmap"));
    ASSERT_NE(icon, nullptr);
    GVariant* pixmaps = nullptr;
    g_variant_get(icon, "(v)", &pixmaps);
    EXPECT_GE(g_variant_n_children(pixmaps), 1u);
    g_variant_unref(pixmaps);
    g_variant_unref(icon);

    auto activate = [&](int x, int y) {
        GVariant* reply = bus.call(service(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                                   g_variant_new("(ii)", x, y));
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    };
    activate(640, 24);
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager->isPresentationShown(); }));
    // Placed under the click, centred on it.
    ASSERT_TRUE(manager->popover()->placement().has_value());
    // With the click at (640, 24), the placement is (415, 24): the click's x less 225, at the
    // click's y.
    EXPECT_EQ(*manager->popover()->placement(), (PopoverWindow::Point{640 - 225, 24}));
    // A second Activate at the same point hides the presentation.
    activate(640, 24);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !manager->isPresentationShown(); }));
}

// The menu a tray host asks the item to draw (ContextMenu) takes its window with it as it
// closes: no hidden window is left among GTK's, where a screen reader asking past the shown
// windows would be handed it.
TEST_F(TrayTest, TheMenuDrawnForTheHostLeavesNoWindowBehind) {
    // The count before ContextMenu. Drawing the menu adds exactly one toplevel, and that toplevel
    // must be gone after popdown.
    const auto windowsBefore = Gtk::Window::list_toplevels().size();
    GVariant* reply = bus.call(service(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu",
                               g_variant_new("(ii)", 640, 24));
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
    // Looks for a visible PopoverMenu among the children of each toplevel's child, which anchors
    // the menu.
    const auto shownMenu = []() -> Gtk::PopoverMenu* {
        for (auto* window : Gtk::Window::list_toplevels()) {
            auto* anchor = window->get_child();
            for (auto* child = anchor ? anchor->get_first_child() : nullptr; child; child = child->get_next_sibling()) {
                if (auto* menu = dynamic_cast<Gtk::PopoverMenu*>(child); menu && menu->get_visible()) return menu;
            }
        }
        return nullptr;
    };
    Gtk::PopoverMenu* menu = nullptr;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return (menu = shownMenu()) != nullptr; }));
    EXPECT_EQ(Gtk::Window::list_toplevels().size(), windowsBefore + 1);
    menu->popdown();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return Gtk::Window::list_toplevels().size() == windowsBefore; }));
}

TEST_F(TrayTest, MenuLayoutFollowsTheProfilesAndRecords) {
    MenuNode root = layout();
    // With a single profile and no records there is no profile entry.
    EXPECT_EQ(labels(root.children), (std::vector<std::string>{"New Window", "-", "Workspaces", "Gems", "Bookmarks",
                                                               "-", "Check for Updates...", "Settings", "Quit"}));
    EXPECT_EQ(find(root.children, "New Window")->shortcut, (std::vector<std::string>{"Control", "n"}));
    EXPECT_EQ(find(root.children, "Settings")->shortcut, (std::vector<std::string>{"Control", "comma"}));
    EXPECT_EQ(find(root.children, "Quit")->shortcut, (std::vector<std::string>{"Control", "q"}));
    EXPECT_TRUE(find(root.children, "Check for Updates...")->shortcut.empty());
    // Each record submenu with nothing in it holds one placeholder, which is disabled.
    for (auto [menu, empty] : {std::pair{"Workspaces", "No workspaces"}, std::pair{"Gems", "No gems"},
                               std::pair{"Bookmarks", "No bookmarks"}}) {
        const MenuNode* submenu = find(root.children, menu);
        ASSERT_NE(submenu, nullptr);
        ASSERT_EQ(submenu->children.size(), 1u);
        EXPECT_EQ(submenu->children[0].label, empty);
        EXPECT_FALSE(submenu->children[0].enabled);
    }

    // A second profile and two workspaces, one pinned: the menu is built anew on the next ask.
    testing::sharedProfiles().createProfile("Work", "briefcase");
    // Records are saved in the active profile's database. The layout is only asked for again
    // afterwards, so the rebuild happens on that request.
    auto database = testing::activeProfileDatabase();
    Workspace research;
    research.name = "Research";
    research.urls = {"https://example.org/a"};
    database->workspaceRepository().save(research);
    Workspace daily;
    daily.name = "Daily";
    daily.urls = {"https://example.org/b"};
    daily.isPinned = true;
    database->workspaceRepository().save(daily);

    root = layout();
    ASSERT_GE(root.children.size(), 2u);
    // With a second profile, the profile entry comes second, right after New Window.
    EXPECT_EQ(root.children[1].label, "Profile: " + testing::sharedProfiles().activeProfile().name);
    // The pinned workspace comes first with its pin prefix, although it was saved after Research.
    EXPECT_EQ(labels(find(root.children, "Workspaces")->children), (std::vector<std::string>{"📌 Daily", "Research"}));
}

// A host keeps what it read of each id: an entry keeps its id as entries come before it (the
// profile entry) and inside a submenu beside it (a workspace for "No workspaces"), and an id
// never passes to another entry.
TEST_F(TrayTest, EntriesKeepTheirIdsAsOtherEntriesComeAndGo) {
    std::map<std::string, int> earlier = idsByPlace(layout());
    ASSERT_TRUE(earlier.count("/Quit#0"));
    // The inverse map lets the check catch a known id that turns up at another place.
    std::map<int, std::string> placeOfId;
    for (const auto& [place, id] : earlier) placeOfId[id] = place;

    // Every earlier place except `gone` must still exist with the same id. Any id seen earlier
    // must still be at its earlier place. New ids are allowed.
    const auto expectKept = [&](const std::map<std::string, int>& now, const std::string& gone) {
        for (const auto& [place, id] : earlier) {
            if (place == gone) continue;
            ASSERT_TRUE(now.count(place)) << place;
            EXPECT_EQ(now.at(place), id) << place;
        }
        for (const auto& [place, id] : now) {
            if (placeOfId.count(id)) {
                EXPECT_EQ(placeOfId.at(id), place) << "id " << id;
            }
        }
    };

    testing::sharedProfiles().createProfile("Work", "briefcase");
    std::map<std::string, int> now = idsByPlace(layout());
    ASSERT_TRUE(now.count("/Profile: " + testing::sharedProfiles().activeProfile().name + "#0"));
    // Places always start with "/", so passing "" skips nothing: adding the profile entry may not
    // move any id.
    expectKept(now, "");

    Workspace research;
    research.name = "Research";
    research.urls = {"https://example.org/a"};
    testing::activeProfileDatabase()->workspaceRepository().save(research);
    now = idsByPlace(layout());
    ASSERT_TRUE(now.count("/Workspaces#0/Research#0"));
    // Research takes the placeholder's spot, so the placeholder's place is the only one allowed to
    // vanish.
    expectKept(now, "/Workspaces#0/No workspaces#0");
}

TEST_F(TrayTest, ChoosingEntriesRunsTheirActions) {
    std::vector<std::string> ran;
    std::vector<std::string> openedWorkspaces;
    // The test replaces the context menu's actions in place, so the clicks below reach these
    // lambdas.
    auto& actions = manager->contextMenu()->actions();
    actions.checkForUpdates = [&] { ran.push_back("updates"); };
    actions.openPreferences = [&] { ran.push_back("settings"); };
    actions.quitApp = [&] { ran.push_back("quit"); };
    actions.openWorkspaceWindow = [&](const Workspace& workspace, const std::string& profileId) {
        EXPECT_EQ(profileId, testing::sharedProfiles().activeProfileId());
        openedWorkspaces.push_back(workspace.name + " " + workspace.urls.at(0));
    };
    Workspace research;
    research.name = "Research";
    research.urls = {"https://example.org/a"};
    testing::activeProfileDatabase()->workspaceRepository().save(research);

    MenuNode root = layout();
    click(find(root.children, "Check for Updates...")->id);
    click(find(root.children, "Settings")->id);
    click(find(root.children, "Quit")->id);
    // New Window also goes through openWorkspaceWindow, here with a workspace named Tavrin on
    // geminiHomeURL (see the expectation below).
    click(find(root.children, "New Window")->id);
    click(find(root.children, "Workspaces")->children.at(0).id);
    // A disabled placeholder does nothing.
    click(find(root.children, "Gems")->children.at(0).id);
    // Clicks are handled in the main loop, so the test waits for three actions and two workspace
    // openings. The disabled Gems placeholder must add nothing to either list.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return ran.size() == 3 && openedWorkspaces.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"updates", "settings", "quit"}));
    EXPECT_EQ(openedWorkspaces,
              (std::vector<std::string>{"Tavrin " + geminiHomeURL, "Research https://example.org/a"}));
}

// This test has no bus harness during setup, so no watcher is up when the item starts.
TEST(TrayWithoutWatcherTest, KeepsRunningAndRegistersWhenAWatcherAppears) {
    testing::DesktopFixture fixture;
    fixture.manager->setup(&MenuBarPlaceholderContent::create);
    // After 200 ms the item is still unregistered, yet the program keeps going.
    testing::runMainLoopFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(fixture.item()->isRegistered());
    // The presentation still comes up (hot key, tavrin --toggle).
    fixture.manager->togglePopover();
    EXPECT_TRUE(fixture.manager->isPresentationShown());

    // Creating the harness brings up a watcher. The item then registers within 30 seconds with no
    // second setup.
    testing::BusHarness bus;
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return fixture.item()->isRegistered(); }, std::chrono::seconds(30)));
}

}  // namespace
}  // namespace tavrin
