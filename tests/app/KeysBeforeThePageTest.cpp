#include <gtest/gtest.h>

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/popover.h>
#include <gtkmm/window.h>
// After gtkmm: Xlib's macros would break its headers.
#include <gdk/x11/gdkx.h>

#include <memory>

#include "app/KeysBeforeThePage.hpp"
#include "support/MainLoop.hpp"
#include "support/XSession.hpp"

namespace tavrin {
namespace {

using Owner = KeysBeforeThePage::Owner;

// Before the page can take the keyboard, every key meant for it is held, editing keys and
// chords the application does not use as much as letters. Escape is the window's at once (it still
// closes the popover); Tab and the application's shortcuts are the window's (Ctrl+K still opens
// the palette), behind what is held.
TEST(KeysBeforeThePageTest, KeysForThePageAreHeldAndTheWindowKeepsItsOwn) {
    struct Case {
        guint keyval;
        bool isModifier;
        bool isShortcut;
        Owner owner;
    };
    const Case cases[] = {
        {GDK_KEY_a, false, false, Owner::page},
        {GDK_KEY_Return, false, false, Owner::page},
        {GDK_KEY_BackSpace, false, false, Owner::page},
        {GDK_KEY_Left, false, false, Owner::page},
        {GDK_KEY_Home, false, false, Owner::page},
        {GDK_KEY_Delete, false, false, Owner::page},
        {GDK_KEY_dead_acute, false, false, Owner::page},
        {GDK_KEY_v, false, false, Owner::page},  // Ctrl+V: no shortcut of the application
        {GDK_KEY_Shift_L, true, false, Owner::pageWhenBehindOthers},
        {GDK_KEY_ISO_Level3_Shift, true, false, Owner::pageWhenBehindOthers},
        {GDK_KEY_Escape, false, false, Owner::windowAtOnce},
        {GDK_KEY_Tab, false, false, Owner::window},
        {GDK_KEY_ISO_Left_Tab, false, false, Owner::window},
        {GDK_KEY_k, false, true, Owner::window},  // Ctrl+K
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeysBeforeThePage::owner(c.keyval, c.isModifier, c.isShortcut), c.owner) << gdk_keyval_name(c.keyval);
    }
}

// A page that has the keyboard and is never ready: a hold stays on for as long as the test runs.
class BusyPage : public TypeAheadPage {
public:
    void takeKeyboard(const Question&, std::function<void(Readiness)>) override {}
    bool hasKeyboard() const override { return true; }
};

// What is typed into one of the window's pop-up menus while a hold is on is the menu's: it reaches
// the menu at once, and none of it is held for the page (to be lost when the hold ends).
TEST(KeysBeforeThePageTest, KeysTypedIntoAPopUpMenuAreTheMenus) {
    Gtk::Window window;
    window.set_title("Keys before the page");
    auto* folder = Gtk::make_managed<Gtk::Button>("Folder");
    window.set_child(*folder);
    auto* menu = Gtk::make_managed<Gtk::Popover>();
    auto* field = Gtk::make_managed<Gtk::Entry>();
    menu->set_child(*field);
    menu->set_parent(*folder);

    PromptTypeAhead typeAhead;
    typeAhead.setPage(std::make_shared<BusyPage>());
    auto keys = KeysBeforeThePage::watch(window, typeAhead, nullptr);
    typeAhead.hold(keys);
    typeAhead.deliver();
    window.present();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return window.get_mapped(); }));
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
    testing::runCommand({"xdotool", "windowfocus", "--sync", std::to_string(gdk_x11_surface_get_xid(surface))});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return window.is_active(); }));

    menu->popup();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return menu->get_mapped(); }));
    field->grab_focus();
    testing::runCommand({"xdotool", "type", "--delay", "12", "xy"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return field->get_text() == "xy"; }))
        << "the menu's field holds \"" << field->get_text() << "\"";
    EXPECT_EQ(keys->count(), 0u);
    EXPECT_TRUE(typeAhead.holding());
    menu->popdown();
    menu->unparent();
    typeAhead.release();
    keys->stopWatching();
}

}  // namespace
}  // namespace tavrin
