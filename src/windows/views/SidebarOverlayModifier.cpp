/*
 * Layers a sliding sidebar over the window content: the content at the bottom, a dimming layer
 * that closes the sidebar on click, and a slot holding the sidebar panel that slides in from the
 * leading edge. isSidebarVisible_ and sidebarDragOffset_ are the shared state: openSidebar and
 * closeSidebar set them, applyVisibility updates the dimming and which layers take clicks, and
 * placePanel animates the slot to the resting position plus the drag offset. A drag on the slot
 * follows the pointer, and on release SidebarDrag::decide picks close, open or spring back. Escape
 * is watched on the window between realize and unrealize, and a toggle action is registered on the
 * overlay.
 */
#include "windows/views/SidebarOverlayModifier.hpp"

#include "ui/AccessibleLabel.hpp"

#include <cmath>

#include <gtkmm/cssprovider.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/text.h>
#include <gtkmm/window.h>

#include "core/AppConstants.hpp"
#include "core/MainQueue.hpp"
#include "ui/StyleSheet.hpp"
#include "windows/SidebarDrag.hpp"
#include "windows/views/SidebarPanelSlot.hpp"

namespace tavrin {

namespace {

void installStyle() {
    // Adding the "shown" class fades the layer from transparent to 15% black over 300 ms; removing
    // it fades it back.
    installStyleSheet(".tavrin-sidebar-dimming { background-color: rgba(0, 0, 0, 0); transition: background-color 300ms "
                      "ease-out; }"
                      ".tavrin-sidebar-dimming.shown { background-color: rgba(0, 0, 0, 0.15); }");
}

}  // namespace

SidebarOverlayModifier::SidebarOverlayModifier(Gtk::Widget& content, std::shared_ptr<SidebarViewModel> sidebarViewModel,
                                               WebViewStoreProvider webViewStoreProvider,
                                               SidebarContentBuilder sidebarContent)
    : sidebarViewModel_(std::move(sidebarViewModel)), webViewStoreProvider_(std::move(webViewStoreProvider)) {
    markLayoutGroup(*this);
    installStyle();
    set_child(content);
    // The layers belong to the overlay (managed), which lets go of them with itself.
    dimming_ = Gtk::make_managed<Gtk::Box>();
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

    // The content builder receives a callback that closes the sidebar; without a builder, or when
    // it returns null, an empty box fills the panel.
    if (sidebarContent) sidebar_ = sidebarContent(*sidebarViewModel_, [this]() { closeSidebar(); });
    if (!sidebar_) sidebar_ = Gtk::make_managed<Gtk::Box>();
    sidebar_->set_size_request(sidebarWidth, -1);
    slot_ = Gtk::make_managed<SidebarPanelSlot>(*sidebar_);
    slot_->set_halign(Gtk::Align::START);
    slot_->set_valign(Gtk::Align::FILL);
    // The panel starts a full sidebar width off screen and hidden.
    slot_->setOffset(-static_cast<double>(sidebarWidth));
    slot_->set_visible(false);
    add_overlay(*slot_);
    trackDrag();

    actions_ = Gio::SimpleActionGroup::create();
    actions_->add_action(ToggleSidebarAction::actionName, [this]() { toggleSidebar(); });
    insert_action_group(ToggleSidebarAction::actionGroupName, actions_);

    // Applies the closed state, so the dimming and the slot take no clicks.
    applyVisibility();

    signal_realize().connect([this]() { watchEscape(); });
    signal_unrealize().connect([this]() { unwatchEscape(); });
}

SidebarOverlayModifier::~SidebarOverlayModifier() { unwatchEscape(); }

void SidebarOverlayModifier::watchEscape() {
    // Removing any earlier controller first keeps a second realize from adding a second one.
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
            // A search field of the sidebar closes its search first.
            auto* focus = escapeWindow_ ? escapeWindow_->get_focus() : nullptr;
            // Escape typed into a text field inside the sidebar is left to that field.
            if (focus && dynamic_cast<Gtk::Text*>(focus) && focus->is_ancestor(*sidebar_)) return false;
            closeSidebar();
            return true;
        },
        false);
    window->add_controller(escapeKeys_);
    escapeWindow_ = window;
}

void SidebarOverlayModifier::unwatchEscape() {
    // The controller has to be removed from the window it was added to, which is why that window
    // is kept.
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
    // The provider is optional, and the store is only replaced when it returns one.
    if (webViewStoreProvider_) {
        if (auto store = webViewStoreProvider_()) {
            sidebarViewModel_->setWebViewStore(store);
        }
    }
    sidebarViewModel_->loadGems();
    sidebarViewModel_->loadBookmarks();
    sidebarViewModel_->refreshConversations();
    isSidebarVisible_ = true;
    // A leftover drag offset is cleared, so the panel settles at its resting position.
    sidebarDragOffset_ = 0;
    applyVisibility();
    placePanel(SidebarDrag::slideDamping);
}

void SidebarOverlayModifier::closeSidebar() {
    isSidebarVisible_ = false;
    sidebarDragOffset_ = 0;
    applyVisibility();
    placePanel(SidebarDrag::slideDamping);
}

void SidebarOverlayModifier::applyVisibility() {
    if (isSidebarVisible_) {
        dimming_->add_css_class("shown");
        // The slot is shown at once on opening, but on closing it is hidden only after the slide
        // finishes (see placePanel).
        slot_->set_visible(true);
    } else {
        dimming_->remove_css_class("shown");
    }
    // A hidden sidebar takes no clicks; the content beneath gets them.
    dimming_->set_can_target(isSidebarVisible_);
    slot_->set_can_target(isSidebarVisible_);
}

void SidebarOverlayModifier::placePanel(double damping) {
    // For example, closed with a sidebarWidth of 300 and a drag offset of 120, the panel moves to
    // -180.
    const double base = isSidebarVisible_ ? 0.0 : -static_cast<double>(sidebarWidth);
    slot_->animateTo(base + sidebarDragOffset_, damping, [this]() {
        // Out of sight, the panel is neither drawn nor read out.
        if (!isSidebarVisible_) slot_->set_visible(false);
    });
}

double SidebarOverlayModifier::panelOffset() const { return slot_->target(); }

void SidebarOverlayModifier::handleDragChanged(double translation) {
    // SidebarDrag::followOffset turns the pointer translation into an offset for the current
    // state; the slot is set directly, without animation, so it tracks the pointer.
    sidebarDragOffset_ = SidebarDrag::followOffset(isSidebarVisible_, translation);
    const double base = isSidebarVisible_ ? 0.0 : -static_cast<double>(sidebarWidth);
    slot_->setOffset(base + sidebarDragOffset_);
}

void SidebarOverlayModifier::handleDragEnded(double velocity) {
    switch (SidebarDrag::decide(isSidebarVisible_, sidebarDragOffset_, velocity)) {
        case SidebarDrag::Outcome::close: closeSidebar(); break;
        case SidebarDrag::Outcome::open: openSidebar(); break;
        case SidebarDrag::Outcome::springBack:
            // Spring back keeps the open or closed state and only returns the panel to its resting
            // position, with its own damping.
            sidebarDragOffset_ = 0;
            placePanel(SidebarDrag::springBackDamping);
            break;
    }
}

void SidebarOverlayModifier::trackDrag() {
    drag_ = Gtk::GestureDrag::create();
    // Capture phase: a drag that starts on a row or button still moves the panel once it has
    // gone far enough; a plain click reaches the row.
    drag_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    const auto now = []() { return static_cast<double>(g_get_monotonic_time()) / 1e6; };
    drag_->signal_drag_begin().connect([this](double, double) {
        dragging_ = false;
        dragSamples_.clear();
    });
    drag_->signal_drag_update().connect([this, now](double x, double y) {
        if (!dragging_) {
            // Until the pointer has moved minimumDistance and more sideways than up or down,
            // nothing happens: a move of (3, 10) is ignored. Claiming the sequence afterwards
            // keeps the rows beneath from acting on it.
            if (std::hypot(x, y) < SidebarDrag::minimumDistance || std::abs(x) < std::abs(y)) return;
            dragging_ = true;
            drag_->set_state(Gtk::EventSequenceState::CLAIMED);
        }
        dragSamples_.emplace_back(now(), x);
        // At most 64 samples are kept; past that, the oldest 32 are dropped.
        if (dragSamples_.size() > 64) dragSamples_.erase(dragSamples_.begin(), dragSamples_.begin() + 32);
        handleDragChanged(x);
    });
    drag_->signal_drag_end().connect([this, now](double x, double) {
        if (!dragging_) return;
        dragging_ = false;
        // The release velocity: the motion over the last tenth of a second.
        const double end = now();
        dragSamples_.emplace_back(end, x);
        double velocity = 0;
        // Samples run oldest first, so the first one within 0.1 s gives the velocity over that
        // span: x = 200 now and 140 at 0.08 s earlier gives 750 px/s. If that sample is within 5
        // ms of the end, the velocity stays 0.
        for (const auto& [time, position] : dragSamples_) {
            if (end - time > 0.1) continue;
            if (end - time > 0.005) velocity = (x - position) / (end - time);
            break;
        }
        dragSamples_.clear();
        // The final position is applied before the outcome is decided from it.
        handleDragChanged(x);
        handleDragEnded(velocity);
    });
    // The gesture sits on the slot, so only drags that start on the panel move it.
    slot_->add_controller(drag_);
}

ToggleSidebarAction SidebarOverlayModifier::toggleSidebarAction() {
    // Toggles this overlay directly.
    return ToggleSidebarAction{[this]() { toggleSidebar(); }};
}

ToggleSidebarAction SidebarOverlayModifier::toggleSidebarAction(Gtk::Widget& widget) {
    // Goes through the action lookup from `widget`, so any widget inside the overlay can toggle
    // it; the widget is captured by reference and has to outlive the returned action.
    return ToggleSidebarAction{[&widget]() { widget.activate_action(ToggleSidebarAction::detailedActionName); }};
}

}  // namespace tavrin
