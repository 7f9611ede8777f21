#include "windows/views/ToastStackView.hpp"

#include <algorithm>

#include "core/MainQueue.hpp"

namespace tavrin {

namespace {
constexpr unsigned transitionMilliseconds = 250;
// The standard padding below the stack.
constexpr int bottomPadding = 16;
}  // namespace

ToastStackView::ToastStackView(ToastManager& toastManager)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8), toastManager_(toastManager) {
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::END);
    set_margin_bottom(bottomPadding);
    changedConnection_ = toastManager_.signalChanged().connect([this](bool) { sync(); });
    sync();
}

ToastStackView::~ToastStackView() { changedConnection_.disconnect(); }

std::vector<ToastView*> ToastStackView::toastViews() const {
    std::vector<ToastView*> views;
    views.reserve(entries_.size());
    for (const auto& entry : entries_) views.push_back(entry.view);
    return views;
}

void ToastStackView::sync() {
    const auto& items = toastManager_.toasts();

    // Notices that left the list play their leaving transition.
    for (auto it = entries_.begin(); it != entries_.end();) {
        bool stillListed =
            std::any_of(items.begin(), items.end(), [&](const ToastItem& item) { return item.id == it->id; });
        if (stillListed) {
            ++it;
        } else {
            startLeaving(it->revealer);
            it = entries_.erase(it);
        }
    }

    // New notices arrive at the bottom, in list order.
    std::vector<Entry> ordered;
    ordered.reserve(items.size());
    for (const auto& item : items) {
        auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == item.id; });
        if (found != entries_.end()) {
            ordered.push_back(*found);
            continue;
        }
        auto* revealer = Gtk::make_managed<Gtk::Revealer>();
        revealer->set_transition_type(Gtk::RevealerTransitionType::SLIDE_UP);
        revealer->set_transition_duration(transitionMilliseconds);
        const std::string id = item.id;
        auto* view = Gtk::make_managed<ToastView>(
            item, [&manager = toastManager_, id]() { manager.dismiss(id, ToastManager::Departure::pointedAt); },
            // The keyboard may leave a notice as the window holding it goes, after this view.
            [&manager = toastManager_, id](bool held) {
                if (held) {
                    manager.hold(id);
                } else {
                    manager.release(id);
                }
            });
        revealer->set_child(*view);
        append(*revealer);
        revealer->set_reveal_child(true);
        ordered.push_back(Entry{id, revealer, view});
    }
    entries_ = std::move(ordered);
}

void ToastStackView::startLeaving(Gtk::Revealer* revealer) {
    if (!revealer) return;
    revealer->set_can_target(false);
    if (!revealer->get_mapped()) {
        remove(*revealer);
        return;
    }
    if (!revealer->get_child_revealed()) {
        // Still sliding in: it goes at once, though not from inside the event that let it go.
        // The pointer arriving on it is one, and GTK goes on telling the widgets under the
        // pointer of that arrival after this returns.
        removeLater(revealer);
        return;
    }
    revealer->property_child_revealed().signal_changed().connect([this, revealer]() {
        if (!revealer->get_child_revealed()) removeLater(revealer);
    });
    revealer->set_reveal_child(false);
}

void ToastStackView::removeLater(Gtk::Revealer* revealer) {
    // Removed from the main loop, not from inside the signal or event that ended it.
    MainQueue::async(lifetime_.wrap([this, revealer]() {
        for (auto* child = get_first_child(); child; child = child->get_next_sibling()) {
            if (child == revealer) {
                remove(*revealer);
                return;
            }
        }
    }));
}

}  // namespace tavrin
