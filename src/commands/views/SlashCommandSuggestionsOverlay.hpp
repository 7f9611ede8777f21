#pragma once

#include <memory>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <gtkmm/widget.h>
#include <sigc++/connection.h>

namespace tavrin {

class SlashCommandAutocompleteManager;

// The floating list of slash-command suggestions of one page, drawn from its autocomplete
// manager. The host adds it to the Gtk::Overlay over the web view (see `attachTo`): at the
// bottom, centred, 60 pixels above the edge, at most 400 pixels wide. It takes no clicks,
// hovers or keys; the user drives it with the keyboard inside the page.
class SlashCommandSuggestionsOverlay : public Gtk::Widget {
public:
    static constexpr int maxWidth = 400;
    static constexpr int bottomPadding = 60;

    explicit SlashCommandSuggestionsOverlay(std::shared_ptr<SlashCommandAutocompleteManager> manager);
    ~SlashCommandSuggestionsOverlay() override;

    // Sets the alignment and margin above; the caller adds the widget as an overlay child.
    void placeOverPage();

    // What is shown now, for tests: whether the panel is revealed, and the rows.
    bool isPanelRevealed() const { return revealer_.get_reveal_child(); }
    struct RowWidgets {
        Gtk::Box* row;
        Gtk::Label* name;
        Gtk::Label* folder;  // null without a folder
        Gtk::Label* preview;
    };
    const std::vector<RowWidgets>& rows() const { return rows_; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void refresh();
    void rebuildRows();

    std::shared_ptr<SlashCommandAutocompleteManager> manager_;
    Gtk::Revealer revealer_;
    Gtk::Box panel_;
    std::vector<RowWidgets> rows_;
    sigc::connection changed_;
    sigc::connection destroyConnection_;
};

}  // namespace tavrin
