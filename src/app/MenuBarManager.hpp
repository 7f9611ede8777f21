#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <glibmm/refptr.h>
#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include "app/MenuBarContextMenu.hpp"
#include "commands/PromptTypeAhead.hpp"
#include "platform/tray/StatusItem.hpp"
#include "core/MainQueue.hpp"

namespace Gtk {
class EventControllerKey;
class Widget;
class Window;
}  // namespace Gtk

namespace tavrin {

class FloatingWindow;
class KeysBeforeThePage;
class OnScreenWatch;
class PermissionManager;
class PopoverWindow;
class PresentationContent;
class ToastManager;
class UserDefaults;

// The shared owner of what makes the program live in the tray: the tray item, the one
// presentation of the Gemini page that hangs from it (the popover-like window, or in
// floating-window mode a free-standing window), its pin state, the command palette's
// visibility, the Escape key monitor while it is shown and the permission check of the first
// show. A click on the tray item, the global hot key and "tavrin --toggle" all arrive at
// togglePopover(). The mode is the user default "useFloatingWindowMode", read at each decision.
// A presentation's window goes at each hide and a new one is made at the next show, its content
// moving in without a reload: no hidden window is kept (GTK 4.8 hands a screen reader's question
// to it, and may end the program), and every show is a window becoming active, which screen
// readers announce. On X11 the popover's first window is made at once, to be drawn off screen
// before its first show. Main thread only.
class MenuBarManager {
public:
    using ContentFactory = std::function<Gtk::Widget*()>;  // gives a managed widget
    using StatusItemFactory = std::function<std::unique_ptr<StatusItem>()>;
    using Point = StatusItem::Point;

    static constexpr const char* floatingModeKey = "useFloatingWindowMode";
    static constexpr std::chrono::milliseconds focusPromptDelay{150};

    // `defaults` null means the standard user defaults.
    MenuBarManager(UserDefaults* defaults, PermissionManager& permissions, StatusItemFactory makeStatusItem);
    ~MenuBarManager();
    MenuBarManager(const MenuBarManager&) = delete;
    MenuBarManager& operator=(const MenuBarManager&) = delete;

    // Over the session bus's tray, the standard defaults and the desktop's permissions.
    static MenuBarManager& shared();

    // The tray item, the presentation for the current mode and the tray item's menu.
    // `menuActions`: what the tray item's menu opens (windows, the profile picker, ...).
    void setup(ContentFactory content, MenuBarContextMenu::Actions menuActions = {});
    // The presentation of each style: its content now, its window at its show (the popover's
    // first one now where it is prepared off screen).
    void createPopover(ContentFactory content);
    void createFloatingWindow(ContentFactory content);
    // Gives the presentation of the current mode a new root; nothing when it doesn't exist.
    void rebuildContent(ContentFactory content);
    // Gets the popover ready for its first show, once the main loop is idle (call it when its
    // page has loaded); `prepareFocus` puts the keyboard focus where a summon wants it (the
    // page's prompt) while the popover is drawn off screen. Nothing in floating-window mode.
    void preparePresentation(std::function<void()> prepareFocus = {});
    // Closes both presentations and drops them; the tray item and its menu stay.
    void dropPresentations();
    // The window style changed and `rebuild` makes the presentation of the new style, once
    // the main loop gets to it (runPendingRebuild). A toggle or show that comes first runs it
    // at once and shows the new presentation: a tray click in between is not lost.
    void expectRebuild(std::function<void()> rebuild);
    // Runs the rebuild that is expected, if any, once.
    void runPendingRebuild();

    // Posts "hotkeyToggleTriggered", then shows, focuses or hides the presentation of the
    // current mode. The anchor is where the tray item was clicked, if known.
    // A global hot key passes when its key went down (X server time): the toggle goes by what
    // was on screen then, since the key's own grab may have taken the focus since.
    void togglePopover(std::optional<Point> anchor = std::nullopt,
                       std::optional<std::uint32_t> pressTime = std::nullopt);
    // `userTime` is when the user asked (X server time), so the window manager gives the
    // shown presentation the keyboard; now when not known.
    void togglePopoverPresentation(std::optional<Point> anchor = std::nullopt,
                                   std::optional<std::uint32_t> userTime = std::nullopt);
    void toggleFloatingWindow(std::optional<std::uint32_t> userTime = std::nullopt);
    // Shows the presentation of the current mode when it is hidden; never hides.
    void showPopover();
    // Hides the presentation of the current mode, pinned or not, and removes the key monitor.
    void closePresentation();
    // Shown, as the display tells where a window is made at each show (the compositor may not
    // have put it on screen although GTK counts it shown).
    bool isPresentationShown() const;
    // The window of the presentation on screen, or nullptr.
    Gtk::Window* shownPresentationWindow() const { return isPresentationShown() ? currentWindow() : nullptr; }

    bool isPinned() const { return isPinned_; }
    void setPinned(bool pinned);
    sigc::signal<void()>& signalPinnedChanged() { return pinnedChanged_; }
    void applyPinToPopover();
    void applyPinToFloatingWindow();

    bool isCommandPaletteVisible() const { return isCommandPaletteVisible_; }
    void setCommandPaletteVisible(bool visible);
    sigc::signal<void()>& signalCommandPaletteVisibleChanged() { return paletteVisibleChanged_; }

    void checkPermissionsOnce();
    bool hasCheckedPermissions() const { return hasCheckedPermissions_; }

    void installKeyMonitor();
    void removeKeyMonitor();
    bool hasKeyMonitor() const { return static_cast<bool>(eventMonitor_); }

    // 0.15 seconds from now, posts "focusPromptField", unless the palette has opened by then.
    void focusPrompt();
    // Hands the keys typed since the summon to the page, and posts "focusPromptField" now,
    // unless the palette is open or the summon gave the prompt the keyboard already.
    void givePromptTheKeyboard();
    // The presentation's page, which keys typed right after a summon are handed to.
    void setTypeAheadPage(std::shared_ptr<TypeAheadPage> page) { typeAhead_.setPage(std::move(page)); }
    // The presentation's page finished a load.
    void presentationPageLoaded() { typeAhead_.pageLoaded(); }

    void setToastManager(std::shared_ptr<ToastManager> toasts) { toastManager_ = std::move(toasts); }
    const std::shared_ptr<ToastManager>& toastManager() const { return toastManager_; }

    StatusItem* statusItem() const { return statusItem_.get(); }
    PopoverWindow* popover() const { return popover_.get(); }
    FloatingWindow* floatingWindow() const { return floatingWindow_.get(); }
    MenuBarContextMenu* contextMenu() const { return contextMenu_.get(); }

private:
    UserDefaults& defaults() const;
    bool floatingMode() const;
    // Whether the popover's first window is drawn off screen before its first show (X11).
    static bool preparesFirstShow();
    // Whether the popover was on screen when a hot key went down at `time` (X server time).
    bool popoverWasShownAt(std::uint32_t time) const;
    Gtk::Widget* hostedRoot(const ContentFactory& content);
    // The window of each presentation, made around its content when there is none.
    PopoverWindow* popoverWindowForShow();
    FloatingWindow* floatingWindowForShow();
    // A hide: the window goes, its content stays (the floating window's frame remembered first).
    void concealPopover();
    void concealFloatingWindow();
    void releasePopoverWindow();
    void releaseFloatingWindow();
    // A new presentation window: its hide removes the key monitor, closing it runs `release`,
    // and off X11 `onScreen` follows whether the display shows it.
    void followPresentationWindow(Gtk::Window& window, std::unique_ptr<OnScreenWatch>& onScreen,
                                  void (MenuBarManager::*release)());
    // Before a show: a window GTK counts as shown that the display never put on screen goes, so
    // that the show makes one that is.
    void releaseIfNotOnScreen();
    // Off X11: the current window is shown by GTK and the display has not yet had its time to put
    // it on screen. A toggle counts it shown: show then toggle is shown then hidden.
    bool isPresentationOnItsWay() const;
    Gtk::Window* currentWindow() const;
    void afterShow();
    bool handleEscape();

    UserDefaults* defaults_;
    PermissionManager& permissions_;
    StatusItemFactory makeStatusItem_;
    std::unique_ptr<StatusItem> statusItem_;
    std::unique_ptr<PresentationContent> popoverContent_;
    std::unique_ptr<PresentationContent> floatingContent_;
    std::unique_ptr<PopoverWindow> popover_;
    std::unique_ptr<FloatingWindow> floatingWindow_;
    // Off X11: whether the display has put the current window on screen.
    std::unique_ptr<OnScreenWatch> popoverOnScreen_;
    std::optional<std::uint32_t> popoverClosedForFocusLossAt_;
    std::unique_ptr<OnScreenWatch> floatingOnScreen_;
    PromptTypeAhead typeAhead_;
    std::shared_ptr<KeysBeforeThePage> typeAheadKeys_;
    Glib::RefPtr<Gtk::EventControllerKey> eventMonitor_;
    Gtk::Window* monitoredWindow_ = nullptr;
    std::unique_ptr<MenuBarContextMenu> contextMenu_;
    bool isCommandPaletteVisible_ = false;
    std::shared_ptr<ToastManager> toastManager_;
    bool hasCheckedPermissions_ = false;
    // Whether this summon has given the prompt the keyboard.
    bool promptGiven_ = false;
    bool isPinned_ = false;
    sigc::signal<void()> pinnedChanged_;
    sigc::signal<void()> paletteVisibleChanged_;
    std::optional<Point> lastAnchor_;
    std::function<void()> pendingRebuild_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
