#include "ui/RecyclingRowList.hpp"

#include "ui/AccessibleLabel.hpp"

#include <algorithm>

#include <glibmm/main.h>

namespace tavrin {

RecyclingRowList::RecyclingRowList(Rows rows) : Glib::ObjectBase("TavrinRecyclingRowList"), rows_(std::move(rows)) {
    markLayoutGroup(*this);
    set_overflow(Gtk::Overflow::HIDDEN);
    offsets_.assign(1, 0);
    // A managed list is finalized before its destructor runs: the rows go when it is destroyed.
    signal_destroy().connect([this]() { releaseRows(); });
    // Heights are learnt from styled widgets: once the list is on screen.
    signal_map().connect([this]() {
        if (learnHeights()) {
            computeOffsets();
            queue_resize();
        }
    });
}

RecyclingRowList::~RecyclingRowList() { releaseRows(); }

void RecyclingRowList::releaseRows() {
    scrolled_.disconnect();
    remeasure_.disconnect();
    auto slots = std::move(slots_);
    slots_.clear();
    for (auto& slot : slots) slot.widget->unparent();
}

void RecyclingRowList::followScrolling(const Glib::RefPtr<Gtk::Adjustment>& vertical) {
    scrolled_.disconnect();
    vertical_ = vertical;
    if (vertical_) scrolled_ = vertical_->signal_value_changed().connect([this]() { queue_allocate(); });
    queue_allocate();
}

void RecyclingRowList::reload() {
    for (auto& slot : slots_) slot.row = none;
    firstOfKind_.clear();
    const auto count = rows_.count();
    // Runs of one kind are common: the map is asked only where the kind changes.
    int lastKind = 0;
    for (std::size_t row = 0; row < count; row = blockEnd(row, count)) {
        const int kind = rows_.kind(row);
        if (row > 0 && kind == lastKind) continue;
        lastKind = kind;
        firstOfKind_.emplace(kind, row);
    }
    if (get_mapped()) learnHeights();
    computeOffsets();
    queue_resize();
}

int RecyclingRowList::heightOf(int kind) const {
    auto found = heights_.find(kind);
    return found == heights_.end() ? estimatedHeight : found->second;
}

void RecyclingRowList::computeOffsets() {
    const auto count = rows_.count();
    offsets_.resize(count + 1);
    offsets_[0] = 0;
    // Runs of one kind are common; look the height up only when the kind changes.
    int lastKind = 0;
    int lastHeight = -1;
    for (std::size_t row = 0; row < count;) {
        const int kind = rows_.kind(row);
        if (lastHeight < 0 || kind != lastKind) {
            lastKind = kind;
            lastHeight = heightOf(kind);
        }
        const auto end = blockEnd(row, count);
        for (; row < end; ++row) offsets_[row + 1] = offsets_[row] + lastHeight;
    }
}

std::size_t RecyclingRowList::blockEnd(std::size_t row, std::size_t count) const {
    if (!blockEnd_) return row + 1;
    return std::clamp(blockEnd_(row), row + 1, count);
}

int RecyclingRowList::rowTop(std::size_t row) const { return row < offsets_.size() ? offsets_[row] : offsets_.back(); }

std::vector<Gtk::Widget*> RecyclingRowList::shownWidgets() const {
    std::vector<const Slot*> shown;
    for (const auto& slot : slots_) {
        if (slot.placed) shown.push_back(&slot);
    }
    std::sort(shown.begin(), shown.end(), [](const Slot* a, const Slot* b) { return a->row < b->row; });
    std::vector<Gtk::Widget*> widgets;
    widgets.reserve(shown.size());
    for (const auto* slot : shown) widgets.push_back(slot->widget);
    return widgets;
}

Gtk::SizeRequestMode RecyclingRowList::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void RecyclingRowList::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                     int& minimumBaseline, int& naturalBaseline) const {
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::VERTICAL) {
        minimum = natural = offsets_.back();
    } else {
        minimum = natural = minimumWidth_;
    }
}

RecyclingRowList::Slot& RecyclingRowList::freeSlot(int kind, std::size_t firstShown, std::size_t endShown) {
    for (auto& slot : slots_) {
        if (slot.kind == kind && (slot.row == none || slot.row < firstShown || slot.row >= endShown)) return slot;
    }
    auto* widget = rows_.make(kind);
    widget->set_parent(*this);
    slots_.push_back(Slot{widget, kind, none});
    return slots_.back();
}

bool RecyclingRowList::learnHeights() {
    bool learnt = false;
    for (const auto& [kind, row] : firstOfKind_) {
        if (heights_.count(kind)) continue;
        // One widget of the kind, showing a row of it, tells the height of all.
        auto& slot = freeSlot(kind, 0, 0);
        slot.row = row;
        rows_.bind(*slot.widget, row);
        rowsMoved_ = true;
        slot.widget->set_visible(true);
        int minimum = 0, natural = 0, ignored = 0;
        slot.widget->measure(Gtk::Orientation::VERTICAL, learntWidth_, minimum, natural, ignored, ignored);
        heights_[kind] = std::max(1, natural);
        slot.widget->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
        minimumWidth_ = std::max(minimumWidth_, minimum);
        learnt = true;
    }
    return learnt;
}

void RecyclingRowList::keepChildrenInRowOrder(const std::vector<Gtk::Widget*>& inView) {
    // Screen readers read a widget's children in their order, not in their places: the rows in
    // view lead, in the order shown, and the hidden ones follow. Widgets move only where the
    // order is off.
    Gtk::Widget* previous = nullptr;
    for (auto* widget : inView) {
        if (widget->get_prev_sibling() != previous) {
            if (previous) {
                widget->insert_after(*this, *previous);
            } else {
                widget->insert_at_start(*this);
            }
        }
        previous = widget;
    }
}

void RecyclingRowList::size_allocate_vfunc(int width, int height, int) {
    if (width > 0 && width != learntWidth_) {
        // Rows whose text wraps take another height at another width.
        learntWidth_ = width;
        heights_.clear();
    }
    const int totalHeight = offsets_.back();
    if (learnHeights()) computeOffsets();
    if (offsets_.back() != totalHeight) {
        // The new total height is asked for after this allocation.
        remeasure_.disconnect();
        remeasure_ = Glib::signal_idle().connect([this]() {
            queue_resize();
            return false;
        });
    }
    const auto count = offsets_.size() - 1;
    double top = 0;
    double bottom = height;
    if (vertical_ && vertical_->get_page_size() > 0) {
        top = vertical_->get_value();
        bottom = top + vertical_->get_page_size();
    }
    const auto firstAbove = std::upper_bound(offsets_.begin(), offsets_.end() - 1, static_cast<int>(top));
    const std::size_t first =
        firstAbove == offsets_.begin() ? 0 : static_cast<std::size_t>(firstAbove - offsets_.begin()) - 1;
    std::size_t end = static_cast<std::size_t>(std::lower_bound(offsets_.begin() + static_cast<std::ptrdiff_t>(first),
                                                                offsets_.end() - 1, static_cast<int>(bottom) + 1) -
                                               offsets_.begin());
    end = std::min(end, count);

    // Rows that scrolled out give their widgets back; rows that came in take one of their kind.
    std::vector<Gtk::Widget*> inView(end - first, nullptr);
    for (auto& slot : slots_) {
        if (slot.row != none && slot.row >= first && slot.row < end && rows_.kind(slot.row) == slot.kind) {
            inView[slot.row - first] = slot.widget;
        } else {
            slot.row = none;
        }
    }
    for (std::size_t row = first; row < end; ++row) {
        if (inView[row - first]) continue;
        auto& slot = freeSlot(rows_.kind(row), first, end);
        slot.row = row;
        rows_.bind(*slot.widget, row);
        inView[row - first] = slot.widget;
        rowsMoved_ = true;
    }
    // A scroll within the rows already in view moves no widget.
    if (rowsMoved_) {
        keepChildrenInRowOrder(inView);
        rowsMoved_ = false;
    }
    for (auto& slot : slots_) {
        slot.placed = slot.row != none;
        if (!slot.placed) {
            if (slot.widget->get_visible()) slot.widget->set_visible(false);
            continue;
        }
        if (!slot.widget->get_visible()) slot.widget->set_visible(true);
        int minimum = 0, natural = 0, ignored = 0;
        slot.widget->measure(Gtk::Orientation::VERTICAL, width, minimum, natural, ignored, ignored);
        const int rowHeight = offsets_[slot.row + 1] - offsets_[slot.row];
        slot.widget->size_allocate(Gtk::Allocation(0, offsets_[slot.row], width, rowHeight), -1);
    }
}

}  // namespace tavrin
