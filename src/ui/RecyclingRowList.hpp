#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include <gtkmm/adjustment.h>
#include <gtkmm/widget.h>

namespace tavrin {

// A long run of rows inside a scrolled window that makes widgets only for the rows in view and
// hands them back to a pool of their kind as they scroll out, so a list costs what the window
// shows, not what the list holds. Rows of one kind share one height, learnt at the list's width
// (a row whose text wraps is as tall as that width makes it).
class RecyclingRowList : public Gtk::Widget {
public:
    struct Rows {
        std::function<std::size_t()> count;
        // Rows of one kind share a height and a pool of widgets.
        std::function<int(std::size_t row)> kind;
        // A new widget for a row of that kind.
        std::function<Gtk::Widget*(int kind)> make;
        // Shows the row in a widget of its kind (made by `make`, maybe showing another row before).
        std::function<void(Gtk::Widget& widget, std::size_t row)> bind;
    };

    explicit RecyclingRowList(Rows rows);
    ~RecyclingRowList() override;
    RecyclingRowList(const RecyclingRowList&) = delete;
    RecyclingRowList& operator=(const RecyclingRowList&) = delete;

    // Optional: the end of the block of rows of one kind that starts at `row`. Given, the list
    // asks for kinds block by block instead of row by row, so long lists load in what their
    // blocks number.
    void setBlockEnds(std::function<std::size_t(std::size_t row)> blockEnd) { blockEnd_ = std::move(blockEnd); }
    // Follows the scrolled window's adjustment to know which rows are in view.
    void followScrolling(const Glib::RefPtr<Gtk::Adjustment>& vertical);
    // The rows were replaced or changed: the rows in view are shown again.
    void reload();
    // The widgets the last allocation placed in view, in row order.
    std::vector<Gtk::Widget*> shownWidgets() const;
    // The top of a row in this widget's coordinates.
    int rowTop(std::size_t row) const;

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    struct Slot {
        Gtk::Widget* widget = nullptr;
        int kind = 0;
        std::size_t row = none;
        bool placed = false;  // shown in the last allocation
    };
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    static constexpr int estimatedHeight = 40;

    void releaseRows();
    int heightOf(int kind) const;
    Slot& freeSlot(int kind, std::size_t firstShown, std::size_t endShown);
    // Learns the height of every kind not known yet; whether it learnt one.
    bool learnHeights();
    void computeOffsets();
    // Puts the widgets of the rows in view (in row order) first among the children, in that order.
    void keepChildrenInRowOrder(const std::vector<Gtk::Widget*>& inView);
    // Where the block of rows of one kind starting at `row` ends.
    std::size_t blockEnd(std::size_t row, std::size_t count) const;

    Rows rows_;
    std::function<std::size_t(std::size_t row)> blockEnd_;
    Glib::RefPtr<Gtk::Adjustment> vertical_;
    sigc::connection scrolled_;
    sigc::connection remeasure_;
    std::vector<Slot> slots_;
    std::map<int, int> heights_;              // by kind, learnt from a widget of that kind
    std::map<int, std::size_t> firstOfKind_;  // a row of each kind present
    std::vector<int> offsets_;                // the top of every row, then the total height
    int minimumWidth_ = 0;
    bool rowsMoved_ = false;  // a widget took another row since the children were last put in order
    int learntWidth_ = -1;  // the width the heights were learnt at (-1: before the first allocation)
};

}  // namespace tavrin
