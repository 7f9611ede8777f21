#pragma once

#include <functional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

namespace tavrin {

// One clickable row of a sidebar (the window sidebar's rows, the settings window's tabs): a
// symbol and a title on one line, with a selected look (accent fill, white icon and title) that
// wins over the hover look (a faint fill fading in and out). The whole row is the hit area.
class StyledSidebarRow : public Gtk::Button {
public:
    StyledSidebarRow(const std::string& icon, const std::string& title, bool isSelected, std::function<void()> action);

    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);
    bool isHovered() const { return isHovered_; }
    const std::string& title() const { return title_; }
    Gtk::Label& titleLabel() { return label_; }
    // Shows another icon, title and action in the same row (a recycled row of a long list).
    void setContent(const std::string& icon, const std::string& title, std::function<void()> action);

private:
    void setHovered(bool hovered);

    std::string title_;
    std::string icon_;
    std::function<void()> action_;
    Gtk::Image* image_ = nullptr;
    bool isSelected_;
    bool isHovered_ = false;
    Gtk::Box row_;
    Gtk::Label label_;
};

}  // namespace tavrin
