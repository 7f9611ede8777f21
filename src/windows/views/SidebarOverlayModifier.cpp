#include "windows/views/SidebarOverlayModifier.hpp"

#include <gtkmm/cssprovider.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/window.h>

#include "core/AppConstants.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

void installStyle() {
    static bool installed = false;
    if (installed) return;
    auto display = Gdk::Display::get_default();
    if (!display) return;
    installed = true;
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(".tavrin-sidebar-dimming { background-color: rgba(0, 0, 0, 0.15); }");
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

SidebarOverlayModifier::SidebarOverlayModifier(Gtk::Widget& content, std::shared_ptr<SidebarViewModel> sidebarViewModel,
                                               WebViewStoreProvider webViewStoreProvider,
                                               SidebarContentBuilder sidebarContent)
    : sidebarViewModel_(std::move(sidebarViewModel)), webViewStoreProvider_(std::move(webViewStoreProvider)) {
    installStyle();
    set_child(content);
    // The layers belong to the overlay (managed), which lets go of them with itself.
    dimming_ = Gtk::make_managed<Gtk::Box>();
    revealer_ = Gtk::make_managed<Gtk::Revealer>();

    dimming_->add_css_class("tavrin-sidebar-dimming");
    dimming_->set_hexpand(true);
    dimming_->set_vexpand(true);
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([this](int, double, double) {
        // One turn after the click, like every close from inside the surface.
        MainQueue::async(lifetime_.wrap([this]() { closeSidebar(); }));
    });
    dimming_->add_controller(click);
    add_overlay(*dimming_);

    revealer_->set_transition_type(Gtk::RevealerTransitionType::SLIDE_RIGHT);
    revealer_->set_transition_duration(slideDurationMs);
    revealer_->set_halign(Gtk::Align::START);
    revealer_->set_valign(Gtk::Align::FILL);
    if (sidebarContent) {
        sidebar_ = sidebarContent(*sidebarViewModel_, [this]() { closeSidebar(); });
        if (sidebar_) {
            sidebar_->set_size_request(sidebarWidth, -1);
            revealer_->set_child(*sidebar_);
        }
    }
    add_overlay(*revealer_);

    actions_ = Gio::SimpleActionGroup::create();
    actions_->add_action(ToggleSidebarAction::actionName, [this]() { toggleSidebar(); });
    insert_action_group(ToggleSidebarAction::actionGroupName, actions_);

    applyVisibility();

    signal_realize().connect([this]() { watchEscape(); });
    signal_unrealize().connect([this]() { unwatchEscape(); });
}

SidebarOverlayModifier::~SidebarOverlayModifier() { unwatchEscape(); }

void SidebarOverlayModifier::watchEscape() {
    unwatchEscape();
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    if (!window) return;
    escapeKeys_ = Gtk::EventControllerKey::create();
    // Capture phase on the window: the focus may be anywhere, also outside the overlay (the
    // footer), and the window's own Escape (closing the popover) must not come first.
    escapeKeys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    escapeKeys_->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape || !isSidebarVisible_) return false;
            closeSidebar();
            return true;
        },
        false);
    window->add_controller(escapeKeys_);
    escapeWindow_ = window;
}

void SidebarOverlayModifier::unwatchEscape() {
    if (escapeWindow_ && escapeKeys_) escapeWindow_->remove_controller(escapeKeys_);
    escapeKeys_.reset();
    escapeWindow_ = nullptr;
}

void SidebarOverlayModifier::toggleSidebar() {
    if (isSidebarVisible_) {
        closeSidebar();
    } else {
        openSidebar();
    }
}

void SidebarOverlayModifier::openSidebar() {
    if (webViewStoreProvider_) {
        if (auto store = webViewStoreProvider_()) {
            sidebarViewModel_->setWebViewStore(store);
        }
    }
    sidebarViewModel_->loadGems();
    sidebarViewModel_->loadBookmarks();
    sidebarViewModel_->refreshConversations();
    isSidebarVisible_ = true;
    applyVisibility();
}

void SidebarOverlayModifier::closeSidebar() {
    isSidebarVisible_ = false;
    applyVisibility();
}

void SidebarOverlayModifier::applyVisibility() {
    dimming_->set_visible(isSidebarVisible_);
    revealer_->set_reveal_child(isSidebarVisible_);
    // A hidden sidebar takes no clicks; the content beneath gets them.
    revealer_->set_can_target(isSidebarVisible_);
}

ToggleSidebarAction SidebarOverlayModifier::toggleSidebarAction() {
    return ToggleSidebarAction{[this]() { toggleSidebar(); }};
}

ToggleSidebarAction SidebarOverlayModifier::toggleSidebarAction(Gtk::Widget& widget) {
    return ToggleSidebarAction{[&widget]() { widget.activate_action(ToggleSidebarAction::detailedActionName); }};
}

}  // namespace tavrin
