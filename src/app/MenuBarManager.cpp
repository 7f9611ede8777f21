#include "app/MenuBarManager.hpp"

#include <utility>

#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/window.h>

#include "app/FloatingWindow.hpp"
#include "app/KeyboardAfterActivation.hpp"
#include "app/KeysBeforeThePage.hpp"
#include "app/MenuBarContextMenu.hpp"
#include "app/PopoverWindow.hpp"
#include "app/PresentationContent.hpp"
#include "platform/permissions/PermissionManager.hpp"
#include "platform/tray/StatusNotifierItem.hpp"
#include "platform/windows/OnScreenWatch.hpp"
#include "platform/windows/OwnWindows.hpp"
#include "platform/windows/WindowRelease.hpp"
#include "platform/x11/X11Window.hpp"
#include "settings/ActionNames.hpp"
#include "core/Logger.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {

MenuBarManager::MenuBarManager(UserDefaults* defaults, PermissionManager& permissions, StatusItemFactory makeStatusItem)
    : defaults_(defaults), permissions_(permissions), makeStatusItem_(std::move(makeStatusItem)) {}

MenuBarManager::~MenuBarManager() {
    removeKeyMonitor();
    contextMenu_.reset();
    // The windows before what they show.
    popover_.reset();
    floatingWindow_.reset();
}

MenuBarManager& MenuBarManager::shared() {
    static MenuBarManager* instance = new MenuBarManager(nullptr, PermissionManager::shared(),
                                                         []() { return std::make_unique<StatusNotifierItem>(); });
    return *instance;
}

UserDefaults& MenuBarManager::defaults() const { return defaults_ ? *defaults_ : UserDefaults::standard(); }

bool MenuBarManager::floatingMode() const { return defaults().boolForKey(floatingModeKey); }

bool MenuBarManager::preparesFirstShow() { return X11Window::isX11Display(); }

Gtk::Widget* MenuBarManager::hostedRoot(const ContentFactory& content) {
    // Every presentation hosts its content the same way: the content, and the palette closed
    // whenever the presentation comes on screen.
    auto* root = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    if (Gtk::Widget* widget = content ? content() : nullptr) {
        widget->set_expand(true);
        root->append(*widget);
    }
    std::weak_ptr<char> alive = lifetime_.token();
    root->signal_map().connect([this, alive]() {
        if (alive.lock()) setCommandPaletteVisible(false);
    });
    return root;
}

void MenuBarManager::setup(ContentFactory content, MenuBarContextMenu::Actions menuActions) {
    if (!statusItem_ && makeStatusItem_) {
        statusItem_ = makeStatusItem_();
        std::weak_ptr<char> alive = lifetime_.token();
        statusItem_->signalActivated().connect([this, alive](std::optional<Point> point) {
            if (alive.lock()) togglePopover(point);
        });
    }
    if (floatingMode()) {
        createFloatingWindow(content);
    } else {
        createPopover(content);
    }
    if (statusItem_) {
        contextMenu_ = std::make_unique<MenuBarContextMenu>(statusItem_.get(), std::move(menuActions));
        contextMenu_->installRightClickMonitor();
    }
}

void MenuBarManager::createPopover(ContentFactory content) {
    releasePopoverWindow();
    popoverContent_ = std::make_unique<PresentationContent>(hostedRoot(content));
    // Made now where it is drawn off screen before its first show (X11).
    if (preparesFirstShow()) popoverWindowForShow();
}

void MenuBarManager::createFloatingWindow(ContentFactory content) {
    releaseFloatingWindow();
    floatingContent_ = std::make_unique<PresentationContent>(hostedRoot(content));
}

void MenuBarManager::followPresentationWindow(Gtk::Window& window, std::unique_ptr<OnScreenWatch>& onScreen,
                                              void (MenuBarManager::*release)()) {
    std::weak_ptr<char> alive = lifetime_.token();
    window.signal_hide().connect([this, alive, &window]() {
        if (alive.lock() && monitoredWindow_ == &window) removeKeyMonitor();
    });
    // GTK counts a window shown before the display has shown it; on X11 the two agree.
    if (!X11Window::isX11Display()) onScreen = std::make_unique<OnScreenWatch>(window);
    window.signal_close_request().connect(
        [this, alive, release]() {
            if (alive.lock()) (this->*release)();
            return true;
        },
        false);
}

PopoverWindow* MenuBarManager::popoverWindowForShow() {
    if (popover_ || !popoverContent_) return popover_.get();
    popover_ = std::make_unique<PopoverWindow>();
    popoverContent_->moveInto(*popover_);
    // Escape, or the focus gone elsewhere: the window goes, what it showed stays.
    followPresentationWindow(*popover_, popoverOnScreen_, &MenuBarManager::releasePopoverWindow);
    // A new presentation takes the pin state as it stands.
    applyPinToPopover();
    return popover_.get();
}

FloatingWindow* MenuBarManager::floatingWindowForShow() {
    if (floatingWindow_ || !floatingContent_) return floatingWindow_.get();
    floatingWindow_ = std::make_unique<FloatingWindow>(defaults_);
    floatingContent_->moveInto(*floatingWindow_);
    // Its close button: the window goes (its frame remembered first), what it showed stays.
    followPresentationWindow(*floatingWindow_, floatingOnScreen_, &MenuBarManager::releaseFloatingWindow);
    applyPinToFloatingWindow();
    return floatingWindow_.get();
}

void MenuBarManager::concealPopover() {
    releasePopoverWindow();
    removeKeyMonitor();
}

void MenuBarManager::concealFloatingWindow() {
    if (floatingWindow_) floatingWindow_->saveFrame();
    releaseFloatingWindow();
    removeKeyMonitor();
}

void MenuBarManager::releasePopoverWindow() {
    if (!popover_) return;
    // Keys it held for its page go with it.
    if (monitoredWindow_ == popover_.get()) removeKeyMonitor();
    // A hot key pressed as it lost the focus closed it: that press must not show it again.
    popoverClosedForFocusLossAt_ = popover_->closedForFocusLossAt();
    popoverOnScreen_.reset();
    // Its sheets and alerts go with it, as their Cancel does.
    OwnWindows::beforeOwnerGoes(*popover_);
    if (popoverContent_) popoverContent_->takeOut();
    WindowRelease::release(std::move(popover_));
}

void MenuBarManager::releaseFloatingWindow() {
    if (!floatingWindow_) return;
    if (monitoredWindow_ == floatingWindow_.get()) removeKeyMonitor();
    floatingOnScreen_.reset();
    OwnWindows::beforeOwnerGoes(*floatingWindow_);
    if (floatingContent_) floatingContent_->takeOut();
    WindowRelease::release(std::move(floatingWindow_));
}

void MenuBarManager::rebuildContent(ContentFactory content) {
    const bool floating = floatingMode();
    auto& current = floating ? floatingContent_ : popoverContent_;
    if (!current) return;
    current = std::make_unique<PresentationContent>(hostedRoot(content));
    Gtk::Window* window = currentWindow();
    if (window) current->moveInto(*window);
    Logger::shared().info(floating ? "Floating window rebuilt with new content view"
                                   : "Popover rebuilt with new content view");
}

void MenuBarManager::preparePresentation(std::function<void()> prepareFocus) {
    if (!floatingMode() && popover_) popover_->prepareForFirstShow(std::move(prepareFocus));
}

void MenuBarManager::dropPresentations() {
    removeKeyMonitor();
    if (floatingWindow_) floatingWindow_->saveFrame();
    releasePopoverWindow();
    releaseFloatingWindow();
    popoverContent_.reset();
    floatingContent_.reset();
}

void MenuBarManager::expectRebuild(std::function<void()> rebuild) { pendingRebuild_ = std::move(rebuild); }

void MenuBarManager::runPendingRebuild() {
    if (auto rebuild = std::exchange(pendingRebuild_, nullptr)) rebuild();
}

Gtk::Window* MenuBarManager::currentWindow() const {
    if (floatingMode()) return floatingWindow_.get();
    return popover_.get();
}

bool MenuBarManager::isPresentationShown() const {
    if (floatingMode()) {
        return floatingWindow_ && floatingWindow_->get_visible() &&
               (!floatingOnScreen_ || floatingOnScreen_->onScreen());
    }
    return popover_ && popover_->isShown() && (!popoverOnScreen_ || popoverOnScreen_->onScreen());
}

bool MenuBarManager::isPresentationOnItsWay() const {
    const auto& watch = floatingMode() ? floatingOnScreen_ : popoverOnScreen_;
    Gtk::Window* window = currentWindow();
    return watch && window && window->get_visible() && watch->onItsWay();
}

void MenuBarManager::releaseIfNotOnScreen() {
    const bool floating = floatingMode();
    const auto& watch = floating ? floatingOnScreen_ : popoverOnScreen_;
    Gtk::Window* window = currentWindow();
    if (!watch || watch->onScreen() || !window || !window->get_visible()) return;
    Logger::shared().warning(std::string(floating ? "Floating window" : "Popover") +
                             " was never put on screen by the display; showing a new one");
    if (floating) {
        releaseFloatingWindow();
    } else {
        releasePopoverWindow();
    }
}

void MenuBarManager::togglePopover(std::optional<Point> anchor, std::optional<std::uint32_t> pressTime) {
    NotificationCenter::defaultCenter().post(notifications::hotkeyToggleTriggered);
    // The presentation of the style just chosen, rather than none.
    runPendingRebuild();
    if (floatingMode()) {
        toggleFloatingWindow(pressTime);
        return;
    }
    if (pressTime && !isPresentationShown() && popoverWasShownAt(*pressTime)) {
        // It was up when the key went down and has closed since: the press hid it.
        Logger::shared().info("Popover closed as the hot key was pressed, leaving it closed");
        removeKeyMonitor();
        return;
    }
    togglePopoverPresentation(anchor, pressTime);
}

bool MenuBarManager::popoverWasShownAt(std::uint32_t time) const {
    if (popover_) return popover_->wasShownAt(time);
    // Server times wrap around; the difference tells which came first.
    return popoverClosedForFocusLossAt_ && static_cast<std::int32_t>(*popoverClosedForFocusLossAt_ - time) >= 0;
}

void MenuBarManager::togglePopoverPresentation(std::optional<Point> anchor, std::optional<std::uint32_t> userTime) {
    if (!popoverContent_) {
        Logger::shared().warning("togglePopoverPresentation called but popover or button is nil");
        return;
    }
    if (anchor) lastAnchor_ = anchor;
    const bool onItsWay = isPresentationOnItsWay();
    if (onItsWay) Logger::shared().info("Popover is on its way to the screen, taking it as shown");
    if (!onItsWay && !isPresentationShown()) {
        Logger::shared().info("Popover is hidden, showing it");
        releaseIfNotOnScreen();
        popoverClosedForFocusLossAt_.reset();
        popoverWindowForShow()->showAt(lastAnchor_, userTime);
        afterShow();
    } else if (isPinned_) {
        Logger::shared().info("Popover is pinned, focusing it and the prompt field instead of closing");
        X11Window::presentForUser(*popover_, userTime);
        focusPrompt();
    } else {
        Logger::shared().info("Popover is not pinned, closing it");
        concealPopover();
    }
}

void MenuBarManager::toggleFloatingWindow(std::optional<std::uint32_t> userTime) {
    if (!floatingContent_) {
        Logger::shared().warning("toggleFloatingWindow called but floatingWindow is nil");
        return;
    }
    const bool onItsWay = isPresentationOnItsWay();
    if (onItsWay) Logger::shared().info("Floating window is on its way to the screen, taking it as shown");
    if (!onItsWay && !isPresentationShown()) {
        Logger::shared().info("Showing floating window");
        releaseIfNotOnScreen();
        floatingWindowForShow()->orderFront(userTime);
        afterShow();
    } else if (isPinned_) {
        Logger::shared().info("Floating window is pinned (always on top), focusing it");
        floatingWindow_->orderFront(userTime);
        focusPrompt();
    } else {
        Logger::shared().info("Hiding floating window");
        concealFloatingWindow();
    }
}

void MenuBarManager::showPopover() {
    runPendingRebuild();
    if (floatingMode()) {
        if (!floatingContent_ || isPresentationShown() || isPresentationOnItsWay()) return;
        Logger::shared().info("Showing floating window programmatically");
        releaseIfNotOnScreen();
        floatingWindowForShow()->orderFront();
        afterShow();
        return;
    }
    if (!popoverContent_) {
        Logger::shared().warning("showPopover called but popover or button is nil");
        return;
    }
    if (isPresentationShown() || isPresentationOnItsWay()) return;
    Logger::shared().info("Showing popover programmatically");
    releaseIfNotOnScreen();
    popoverWindowForShow()->showAt(lastAnchor_);
    afterShow();
}

void MenuBarManager::closePresentation() {
    if (floatingMode()) {
        concealFloatingWindow();
    } else {
        concealPopover();
    }
    removeKeyMonitor();
}

void MenuBarManager::afterShow() {
    // Keys typed from the summon on are held until the page can take them.
    installKeyMonitor();
    focusPrompt();
    checkPermissionsOnce();
}

void MenuBarManager::setPinned(bool pinned) {
    isPinned_ = pinned;
    if (floatingMode()) {
        applyPinToFloatingWindow();
    } else {
        applyPinToPopover();
    }
    pinnedChanged_.emit();
}

void MenuBarManager::applyPinToFloatingWindow() {
    if (!floatingWindow_) return;
    floatingWindow_->setKeptAbove(isPinned_);
    Logger::shared().debug(std::string("Pin state changed: ") + (isPinned_ ? "true" : "false") +
                           ". Floating window kept above: " + (floatingWindow_->isKeptAbove() ? "true" : "false"));
}

void MenuBarManager::applyPinToPopover() {
    if (!popover_) return;
    popover_->setTransient(!isPinned_);
    Logger::shared().debug(std::string("Pin state changed: ") + (isPinned_ ? "true" : "false") +
                           ". Popover behavior: " + (popover_->isTransient() ? "transient" : "applicationDefined"));
}

void MenuBarManager::setCommandPaletteVisible(bool visible) {
    if (isCommandPaletteVisible_ == visible) return;
    isCommandPaletteVisible_ = visible;
    paletteVisibleChanged_.emit();
}

void MenuBarManager::checkPermissionsOnce() {
    if (hasCheckedPermissions_) return;
    hasCheckedPermissions_ = true;
    permissions_.checkPermissions(toastManager_.get());
}

void MenuBarManager::installKeyMonitor() {
    Gtk::Window* window = currentWindow();
    if (!window) return;
    // A show replaces a monitor that is still held.
    removeKeyMonitor();
    auto monitor = Gtk::EventControllerKey::create();
    monitor->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    std::weak_ptr<char> alive = lifetime_.token();
    monitor->signal_key_pressed().connect(
        [this, alive](guint keyval, guint, Gdk::ModifierType) {
            if (!alive.lock()) return false;
            return keyval == GDK_KEY_Escape && handleEscape();
        },
        false);
    window->add_controller(monitor);
    eventMonitor_ = monitor;
    monitoredWindow_ = window;
    // Typed right after the summon, before the page could take it.
    typeAheadKeys_ = KeysBeforeThePage::watch(*window, typeAhead_, lifetime_.wrap([this]() { givePromptTheKeyboard(); }));
    typeAhead_.hold(typeAheadKeys_);
}

bool MenuBarManager::handleEscape() {
    if (isCommandPaletteVisible_) {
        setCommandPaletteVisible(false);
        return true;
    }
    // The export asks in the desktop's save dialog, which does not have the keyboard: Escape
    // here cancels the export, as over its overlay, and the window stays.
    const bool asking = floatingMode() ? floatingWindow_ && floatingWindow_->isAskingOutside()
                                       : popover_ && popover_->isAskingOutside();
    if (asking && currentWindow()->activate_action(std::string("win.") + ActionNames::cancelExport)) return true;
    if (floatingMode() && !isPinned_) {
        concealFloatingWindow();
        return true;
    }
    // The popover closes itself on Escape; a pinned floating window stays.
    return false;
}

void MenuBarManager::removeKeyMonitor() {
    if (!eventMonitor_) return;
    auto monitor = eventMonitor_;
    eventMonitor_.reset();
    // What the window held for its page goes with the window.
    typeAhead_.release();
    auto keys = std::move(typeAheadKeys_);
    if (monitoredWindow_ && (monitoredWindow_ == popover_.get() || monitoredWindow_ == floatingWindow_.get())) {
        monitoredWindow_->remove_controller(monitor);
        if (keys) keys->stopWatching();
    }
    monitoredWindow_ = nullptr;
}

void MenuBarManager::focusPrompt() {
    promptGiven_ = false;
    MainQueue::after(focusPromptDelay, lifetime_.wrap([this]() {
        Gtk::Window* window = currentWindow();
        if (!window) return;
        // The page takes the keyboard once the window is the active one.
        KeyboardAfterActivation::whenActive(*window, lifetime_.wrap([this]() { givePromptTheKeyboard(); }));
    }));
}

void MenuBarManager::givePromptTheKeyboard() {
    // Once a summon: a key typed since it gave the prompt the keyboard already, and what the keys
    // did since (Tab on to the footer) stands. A palette opened in the meantime keeps the keys
    // the user is typing into it.
    if (!isCommandPaletteVisible_ && !promptGiven_) {
        promptGiven_ = true;
        Logger::shared().debug("Posting focusPromptField notification");
        NotificationCenter::defaultCenter().post(notifications::focusPromptField);
    }
    // What was typed since the summon goes to the prompt as soon as the page can take it; the
    // page is asked once it has been given the keyboard, so what it does then has been done.
    typeAhead_.deliver();
}

}  // namespace tavrin
