#include <gtest/gtest.h>

#include <giomm/simpleactiongroup.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <optional>
#include <string>

#include "DesktopFixture.hpp"
#include "app/ConversationExportServices.hpp"
#include "app/FloatingWindow.hpp"
#include "app/MenuBarPlaceholderContent.hpp"
#include "app/PopoverWindow.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "platform/files/SaveFileChooser.hpp"
#include "settings/ActionNames.hpp"
#include "storage/ToastManager.hpp"
#include "support/FileChooserPortal.hpp"
#include "support/MainLoop.hpp"

// Xlib after gtkmm: its macros clash with glibmm's names.
#include <gdk/x11/gdkx.h>
#include <X11/Xlib.h>

namespace tavrin {
namespace {

// Types a key on the X display, to whichever window has the focus.
void typeKey(const char* key) {
    std::string command = std::string("xdotool key ") + key;
    ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr));
}

class MenuBarManagerTest : public ::testing::Test, public testing::DesktopFixture {
protected:
    int toggles = 0;
    int focusRequests = 0;
    ObserverToken toggleObserver =
        NotificationCenter::defaultCenter().observe(notifications::hotkeyToggleTriggered, [this] { ++toggles; });
    ObserverToken focusObserver =
        NotificationCenter::defaultCenter().observe(notifications::focusPromptField, [this] { ++focusRequests; });

    void setUpIn(bool floating) {
        defaults().setBool(MenuBarManager::floatingModeKey, floating);
        manager->setup(&MenuBarPlaceholderContent::create);
    }
};

TEST_F(MenuBarManagerTest, PopoverShowsFocusesThePromptLaterAndHides) {
    setUpIn(false);
    ASSERT_NE(manager->popover(), nullptr);
    EXPECT_EQ(manager->floatingWindow(), nullptr);

    manager->togglePopover();
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(manager->popover()->isShown());
    EXPECT_TRUE(manager->hasKeyMonitor());
    // The prompt is focused a moment later, not at once.
    EXPECT_EQ(focusRequests, 0);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return focusRequests == 1; }));
    EXPECT_EQ(manager->popover()->get_width(), 450);
    EXPECT_EQ(manager->popover()->get_height(), 600);

    // Showing a shown presentation changes nothing.
    manager->showPopover();
    EXPECT_EQ(toggles, 1);

    // Hidden, its window goes (nothing hidden is kept), and the next show makes a new one.
    manager->togglePopover();
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(manager->isPresentationShown());
    EXPECT_EQ(manager->popover(), nullptr);
    EXPECT_FALSE(manager->hasKeyMonitor());
    testing::runMainLoopFor(std::chrono::milliseconds(300));
    EXPECT_EQ(focusRequests, 1);

    // A palette opened before the prompt's turn keeps the focus.
    manager->togglePopover();
    ASSERT_NE(manager->popover(), nullptr);
    EXPECT_TRUE(manager->isPresentationShown());
    manager->setCommandPaletteVisible(true);
    testing::runMainLoopFor(std::chrono::milliseconds(300));
    EXPECT_EQ(focusRequests, 1);
}

// Where the X server has the window: its corner on the root window, and whether a window
// manager may take it (override-redirect windows are left alone).
struct XPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool managed = false;
};

XPlacement xPlacement(Gtk::Window& window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    const ::Window xid = gdk_x11_surface_get_xid(surface);
    XPlacement placement;
    ::Window child = 0;
    XTranslateCoordinates(display, xid, DefaultRootWindow(display), 0, 0, &placement.x, &placement.y, &child);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, xid, &attributes);
    placement.width = attributes.width;
    placement.height = attributes.height;
    placement.managed = !attributes.override_redirect;
    return placement;
}

// Once its page has loaded, the popover is drawn once where nobody sees it: off the screen and
// outside the window manager's hands, and never shown as far as the app can tell. The first
// summon, whether after that or in the middle of it, is an ordinary managed window on screen.
TEST_F(MenuBarManagerTest, PreparedPopoverIsDrawnOffScreenOnceThenSummonedAsUsual) {
    for (const bool summonDuringRehearsal : {false, true}) {
        SCOPED_TRACE(summonDuringRehearsal ? "summoned during the rehearsal" : "summoned after it");
        manager = std::make_unique<MenuBarManager>(nullptr, permissions,
                                                   []() { return std::make_unique<StatusNotifierItem>(); });
        setUpIn(false);
        auto* popover = manager->popover();
        manager->preparePresentation();
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return popover->get_mapped(); }));
        const XPlacement rehearsal = xPlacement(*popover);
        EXPECT_LE(rehearsal.x + rehearsal.width, 0);
        EXPECT_LE(rehearsal.y + rehearsal.height, 0);
        EXPECT_FALSE(rehearsal.managed);
        EXPECT_FALSE(popover->isShown());
        EXPECT_FALSE(manager->isPresentationShown());
        if (!summonDuringRehearsal) {
            ASSERT_TRUE(testing::runMainLoopUntil([&] { return !popover->get_mapped(); }));
            EXPECT_FALSE(popover->get_visible());
        }

        manager->togglePopover();
        EXPECT_TRUE(popover->isShown());
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return popover->is_active(); }, std::chrono::seconds(20)));
        const XPlacement shown = xPlacement(*popover);
        EXPECT_TRUE(shown.managed);
        EXPECT_GE(shown.x, 0);
        EXPECT_GE(shown.y, 0);
        manager->togglePopover();
        EXPECT_FALSE(manager->isPresentationShown());
    }
}

TEST_F(MenuBarManagerTest, PinnedPopoverIsFocusedAgainAndSurvivesFocusLoss) {
    setUpIn(false);
    manager->setPinned(true);
    EXPECT_FALSE(manager->popover()->isTransient());
    manager->togglePopover();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager->popover()->is_active(); }, std::chrono::seconds(20)));
    // The show's own prompt focus is posted before the count is taken: on a busy machine it can
    // still be pending, and both would then arrive in one turn of the loop.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return focusRequests >= 1; }));

    Gtk::Window other;
    other.set_title("Other");
    other.present();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return other.is_active(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(manager->isPresentationShown());

    int before = focusRequests;
    manager->togglePopover();
    EXPECT_TRUE(manager->popover()->isShown());
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return focusRequests == before + 1; }));

    // Unpinned again, it closes when another window takes the focus.
    manager->setPinned(false);
    EXPECT_TRUE(manager->popover()->isTransient());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager->popover()->is_active(); }, std::chrono::seconds(20)));
    other.present();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !manager->isPresentationShown(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(manager->hasKeyMonitor());
}

TEST_F(MenuBarManagerTest, UnpinnedPopoverKeepsItsOwnSheetsAndHidesForOtherWindows) {
    using std::chrono::seconds;
    setUpIn(false);
    PopoverWindow& popover = *manager->popover();
    manager->togglePopover();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return popover.is_active(); }, seconds(20)));
    // Everything the focus change queued has run once a low-priority idle callback has.
    auto settle = [] {
        bool settled = false;
        Glib::signal_idle().connect_once([&settled] { settled = true; }, Glib::PRIORITY_LOW);
        return testing::runMainLoopUntil([&] { return settled; });
    };

    // A sheet of the presentation takes the focus; the presentation stays.
    Gtk::Window sheet;
    sheet.set_title("Sheet");
    sheet.set_modal(true);
    sheet.set_transient_for(popover);
    // Closed, it goes off screen, as the program's sheets do.
    sheet.signal_close_request().connect(
        [&sheet]() {
            sheet.set_visible(false);
            return true;
        },
        false);
    EXPECT_TRUE(popover.owns(sheet));
    sheet.present();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return sheet.is_active(); }, seconds(20)));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(popover.isShown());
    EXPECT_TRUE(manager->hasKeyMonitor());

    // Closing the sheet gives the focus back to the presentation.
    sheet.hide();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return popover.is_active(); }, seconds(20)));
    EXPECT_TRUE(popover.isShown());

    // With the sheet up again, a window that is not the presentation's takes the focus: it hides.
    sheet.present();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return sheet.is_active(); }, seconds(20)));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(popover.isShown());
    Gtk::Window other;
    other.set_title("Other");
    EXPECT_FALSE(popover.owns(other));
    other.present();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !manager->isPresentationShown(); }, seconds(20)));
    EXPECT_FALSE(manager->hasKeyMonitor());
    // The sheet went with it.
    EXPECT_FALSE(sheet.get_visible());
    other.hide();
}

TEST_F(MenuBarManagerTest, OnlyTheFirstShowChecksPermissions) {
    status.trusted = false;
    auto toasts = std::make_shared<ToastManager>();
    manager->setToastManager(toasts);
    setUpIn(false);
    manager->togglePopover();
    EXPECT_TRUE(manager->hasCheckedPermissions());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return toasts->toasts().size() == 1; }));
    EXPECT_EQ(toasts->toasts()[0].title, PermissionManager::accessibilityToastTitle);

    manager->togglePopover();
    manager->togglePopover();
    testing::runMainLoopFor(std::chrono::milliseconds(200));
    EXPECT_EQ(toasts->toasts().size(), 1u);
}

TEST_F(MenuBarManagerTest, FloatingWindowTogglesPinsAndRemembersItsFrame) {
    setUpIn(true);
    EXPECT_EQ(manager->popover(), nullptr);
    // Its window is made as it shows.
    EXPECT_EQ(manager->floatingWindow(), nullptr);

    manager->togglePopover();
    ASSERT_NE(manager->floatingWindow(), nullptr);
    FloatingWindow& window = *manager->floatingWindow();
    EXPECT_TRUE(window.isShown());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return window.get_mapped() && window.get_width() > 0; }));
    EXPECT_EQ(window.get_width(), 500);
    EXPECT_EQ(window.get_height(), 700);

    manager->setPinned(true);
    EXPECT_TRUE(window.isKeptAbove());
    manager->togglePopover();
    EXPECT_TRUE(window.isShown());

    manager->setPinned(false);
    EXPECT_FALSE(window.isKeptAbove());
    manager->togglePopover();
    EXPECT_FALSE(manager->isPresentationShown());
    EXPECT_EQ(manager->floatingWindow(), nullptr);
    EXPECT_FALSE(manager->hasKeyMonitor());
    EXPECT_EQ(toggles, 3);

    // Hiding remembered the frame; a new window (the next show, the next launch) opens there.
    FloatingWindow next;
    auto frame = next.savedFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 500);
    EXPECT_EQ(frame->height, 700);
    int width = 0;
    int height = 0;
    next.get_default_size(width, height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 700);
}

TEST_F(MenuBarManagerTest, WindowModeChangeKeepsThePinOnTheNewPresentation) {
    setUpIn(false);
    manager->setPinned(true);
    manager->togglePopover();
    defaults().setBool(MenuBarManager::floatingModeKey, true);
    manager->dropPresentations();
    EXPECT_EQ(manager->popover(), nullptr);
    EXPECT_FALSE(manager->hasKeyMonitor());
    manager->createFloatingWindow(&MenuBarPlaceholderContent::create);
    EXPECT_FALSE(manager->isPresentationShown());
    manager->showPopover();
    ASSERT_NE(manager->floatingWindow(), nullptr);
    EXPECT_TRUE(manager->floatingWindow()->isShown());
    EXPECT_TRUE(manager->floatingWindow()->isKeptAbove());
}

// A tray click that comes after the style changed but before the main loop rebuilt the
// presentation shows the presentation of the new style, in both directions.
TEST_F(MenuBarManagerTest, AToggleBeforeTheStyleRebuildShowsTheNewPresentation) {
    for (const bool floating : {true, false}) {
        SCOPED_TRACE(floating ? "to the floating window" : "to the popover");
        setUpIn(!floating);
        int rebuilds = 0;
        defaults().setBool(MenuBarManager::floatingModeKey, floating);
        manager->expectRebuild([&] {
            ++rebuilds;
            manager->dropPresentations();
            if (floating) {
                manager->createFloatingWindow(&MenuBarPlaceholderContent::create);
            } else {
                manager->createPopover(&MenuBarPlaceholderContent::create);
            }
        });
        manager->togglePopover();
        EXPECT_EQ(rebuilds, 1);
        Gtk::Window* shown = floating ? static_cast<Gtk::Window*>(manager->floatingWindow())
                                      : static_cast<Gtk::Window*>(manager->popover());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->get_visible());
        EXPECT_TRUE(manager->isPresentationShown());
        // The main loop's turn finds nothing left to rebuild.
        manager->runPendingRebuild();
        EXPECT_EQ(rebuilds, 1);
        manager->closePresentation();
        manager->dropPresentations();
    }
}

TEST_F(MenuBarManagerTest, EscapeClosesThePaletteFirstAndLeavesAPinnedWindow) {
    setUpIn(true);
    manager->togglePopover();
    ASSERT_NE(manager->floatingWindow(), nullptr);
    FloatingWindow& window = *manager->floatingWindow();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return window.is_active(); }, std::chrono::seconds(20)));

    manager->setCommandPaletteVisible(true);
    typeKey("Escape");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !manager->isCommandPaletteVisible(); }));
    EXPECT_TRUE(window.isShown());

    manager->setPinned(true);
    typeKey("Escape");
    // The pinned window stays; the next toggle proves the key was handled and passed on.
    manager->setCommandPaletteVisible(true);
    typeKey("Escape");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !manager->isCommandPaletteVisible(); }));
    EXPECT_TRUE(window.isShown());

    manager->setPinned(false);
    typeKey("Escape");
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !manager->isPresentationShown(); }));
    EXPECT_EQ(manager->floatingWindow(), nullptr);
    EXPECT_FALSE(manager->hasKeyMonitor());
}

TEST_F(MenuBarManagerTest, EscapeClosesThePopover) {
    setUpIn(false);
    manager->togglePopover();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return manager->popover()->is_active(); }, std::chrono::seconds(20)));
    typeKey("Escape");
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !manager->isPresentationShown(); }));
    EXPECT_EQ(manager->popover(), nullptr);
    EXPECT_FALSE(manager->hasKeyMonitor());
}

// While the export asks in the desktop's save dialog and the presentation has the keyboard,
// Escape cancels the export (its "win.cancel-export", which closes the question) and the
// presentation stays, in either style. Hiding the presentation while the question is open
// closes it as a cancel, so the export ends and the next one can ask.
TEST_F(MenuBarManagerTest, WhileTheSaveDialogAsksEscapeCancelsTheExportAndAHideEndsIt) {
    for (const bool floating : {true, false}) {
        SCOPED_TRACE(floating ? "floating window" : "popover");
        setUpIn(floating);
        testing::FileChooserPortal portal;
        SaveFileChooser chooser(&keepWhileAskingOutside);
        std::optional<SaveFileAnswer> answer;
        auto ask = [&] {
            answer.reset();
            chooser.ask([&] { return manager->shownPresentationWindow(); },
                        {"Export Conversation", "Plans.json", home.root(), "JSON", "application/json", "json"},
                        [&](SaveFileAnswer given) { answer = given; });
        };
        manager->togglePopover();
        Gtk::Window* window = manager->shownPresentationWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return window->is_active(); }, std::chrono::seconds(20)));
        // The export's Cancel, as the presentation's content gives it.
        int cancels = 0;
        auto actions = Gio::SimpleActionGroup::create();
        actions->add_action(ActionNames::cancelExport, [&] {
            ++cancels;
            chooser.dismiss();
        });
        window->insert_action_group("win", actions);

        ask();
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return portal.open(); }));
        typeKey("Escape");
        ASSERT_TRUE(
            testing::runMainLoopUntil([&] { return portal.closedByCaller() == 1 || !manager->isPresentationShown(); }));
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ(manager->shownPresentationWindow(), window) << "Escape hid the presentation";

        ask();
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return portal.open(); }));
        manager->togglePopover();
        EXPECT_FALSE(manager->isPresentationShown());
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return answer.has_value(); }))
            << "the question stayed open after the presentation was hidden";
        EXPECT_FALSE(answer->file.has_value());
        EXPECT_FALSE(answer->failure.has_value());
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return portal.closedByCaller() == 2; }));
        manager->dropPresentations();
    }
}

// Each show is a new window around the same content; what held on to an old window does not
// keep the content from the next one, and the old window's sheets go with it while the other
// windows over it stay on their own.
TEST_F(MenuBarManagerTest, HidingLeavesTheContentFreeAndTakesTheSheetsAlong) {
    for (bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating window" : "popover");
        setUpIn(floating);
        manager->togglePopover();
        Gtk::Window* first = manager->shownPresentationWindow();
        ASSERT_NE(first, nullptr);
        Gtk::Widget* content = first->get_child();
        ASSERT_NE(content, nullptr);

        Gtk::Window sheet;
        sheet.set_modal(true);
        sheet.set_transient_for(*first);
        int sheetCloses = 0;
        sheet.signal_close_request().connect(
            [&]() {
                ++sheetCloses;
                sheet.set_visible(false);
                return true;
            },
            false);
        sheet.present();
        Gtk::Window over;
        over.set_transient_for(*first);
        over.present();
        // Something outside still holds the old window (GTK itself may, for a while).
        GtkWidget* held = GTK_WIDGET(g_object_ref(first->gobj()));

        manager->togglePopover();
        EXPECT_EQ(manager->shownPresentationWindow(), nullptr);
        EXPECT_EQ(sheetCloses, 1);
        EXPECT_EQ(over.get_transient_for(), nullptr);
        EXPECT_TRUE(over.get_visible());
        // Until the old window's C++ side has gone, as the program lets it go.
        ASSERT_TRUE(testing::runMainLoopUntil(
            [&] { return Glib::ObjectBase::_get_current_wrapper(G_OBJECT(held)) == nullptr; }));

        manager->togglePopover();
        Gtk::Window* second = manager->shownPresentationWindow();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->get_child(), content);
        manager->closePresentation();
        g_object_unref(held);
        over.set_visible(false);
    }
}

}  // namespace
}  // namespace tavrin
