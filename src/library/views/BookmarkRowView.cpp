/*
 * A list row for one bookmarked chat, showing an icon, title, date, open hint, pin, move and
 * rename buttons, a shortcut badge and a delete button. The constructor builds the widgets and
 * connects every control to the Handlers. Each control reads bookmark_ when its event fires, so
 * bind can swap the shown bookmark without reconnecting anything. bind sets the texts and the pin
 * state from the bookmark and the list's pin count, and rebuilds the badge only when the key
 * changes. Hover, click, drag and the inherited context menu all act on the bound bookmark.
 */
#include "library/views/BookmarkRowView.hpp"

#include <ctime>

#include <gdkmm/contentprovider.h>
#include <gdkmm/cursor.h>
#include <gtkmm/dragsource.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/tooltip.h>

#include "core/MainQueue.hpp"
#include "library/BookmarkListRows.hpp"
#include "library/views/ShortcutBadge.hpp"
#include "ui/AccessibleLabel.hpp"
#include "ui/SymbolIcons.hpp"

namespace tavrin {

namespace {

std::string dateText(std::chrono::system_clock::time_point date) {
    // Uses localtime_r for the local calendar date and strftime's %x, the locale's date form.
    const auto time = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&time, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%x", &local);
    return buffer;
}

// A tooltip given when asked: setting a tooltip's text asks the display for the pointer at
// once, too dear for every row shown.
void setHelp(Gtk::Widget& widget, std::function<std::string()> text) {
    widget.set_has_tooltip(true);
    // Connected before the default handler. Returning true shows the tooltip with the text built
    // at that moment.
    widget.signal_query_tooltip().connect(
        [text = std::move(text)](int, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
            tooltip->set_text(text());
            return true;
        },
        false);
}

const Glib::RefPtr<Gdk::Cursor>& pointer() {
    // One cursor, made on first use and shared by every row.
    static const auto cursor = Gdk::Cursor::create("pointer");
    return cursor;
}

}  // namespace

Gtk::Button& BookmarkRowView::iconButton(const std::string& symbol, const std::string& name, const std::string& help) {
    // Each call appends to the row, so the call order in the constructor is the visual order. An
    // empty help leaves the button without a tooltip or accessible label.
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_child(*SymbolIcons::image(symbol, 14));
    button->add_css_class("flat");
    button->set_name(name);
    button->set_focus_on_click(false);
    if (!help.empty()) {
        setHelp(*button, [help]() { return help; });
        setAccessibleLabel(*button, help);
    }
    append(*button);
    return *button;
}

BookmarkRowView::BookmarkRowView(Handlers handlers) : handlers_(std::move(handlers)) {
    set_spacing(12);
    add_css_class("bookmark-row");
    set_cursor(pointer());

    auto* icon = SymbolIcons::image("bookmark.fill", 16);
    icon->add_css_class("accent");
    icon->set_size_request(20, -1);
    append(*icon);

    auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    title_ = Gtk::make_managed<Gtk::Label>();
    title_->set_xalign(0);
    title_->set_ellipsize(Pango::EllipsizeMode::END);
    title_->set_single_line_mode(true);
    titles->append(*title_);
    date_ = Gtk::make_managed<Gtk::Label>();
    date_->set_xalign(0);
    date_->add_css_class("caption");
    date_->add_css_class("dim-label");
    titles->append(*date_);
    titles->set_hexpand(true);
    append(*titles);

    hint_ = SymbolIcons::image("arrow.up.forward.square", 14);
    hint_->add_css_class("bookmark-hint");
    setHelp(*hint_, []() { return std::string("Open in new window"); });
    append(*hint_);

    // The pin button gets no fixed help: its tooltip reads pinHelp_, which bind sets, and pinIcon_
    // is the image that iconButton made its child.
    pin_ = &iconButton("pin", "pin", "");
    pinIcon_ = dynamic_cast<Gtk::Image*>(pin_->get_child());
    setHelp(*pin_, [this]() { return pinHelp_; });
    // Every handler reads bookmark_ at click time, never the bookmark bound when it was connected.
    pin_->signal_clicked().connect([this]() { handlers_.togglePin(bookmark_); });
    iconButton("rectangle.portrait.and.arrow.forward", "move", "Move to Folder...").signal_clicked().connect([this]() {
        handlers_.move(bookmark_);
    });
    iconButton("pencil", "rename", "Rename bookmark").signal_clicked().connect([this]() {
        handlers_.rename(bookmark_);
    });
    // The badge follows the bookmark's key: it is made again on every bind, here at its place.
    badge_ = Gtk::make_managed<ShortcutBadge>(std::nullopt);
    append(*badge_);
    // The trash button follows the badge. bind inserts each new badge after the old one before
    // removing it, so the badge keeps this place.
    trash_ = &iconButton("trash", "delete", "Delete bookmark");
    trash_->add_css_class("bookmark-trash");
    trash_->signal_clicked().connect([this]() { handlers_.remove(bookmark_); });

    auto motion = Gtk::EventControllerMotion::create();
    // Hover is shown at once in the row and reported as the bound id, or as none on leave.
    motion->signal_enter().connect([this](double, double) {
        showHover(true);
        handlers_.hover(bookmark_.id());
    });
    motion->signal_leave().connect([this]() {
        showHover(false);
        handlers_.hover(std::nullopt);
    });
    add_controller(motion);

    // A click on the row opens the conversation; a click on one of its controls is only theirs.
    auto click = Gtk::GestureClick::create();
    click->set_button(1);
    click->signal_released().connect([this, click](int, double x, double y) {
        auto* widget = click->get_widget();
        auto* picked = widget ? widget->pick(x, y) : nullptr;
        // If any widget between the picked one and the row is a Button, the click belongs to that
        // control and the row does nothing.
        for (auto* at = picked; at && at != widget; at = at->get_parent()) {
            if (dynamic_cast<Gtk::Button*>(at)) return;
        }
        // Copies of the open handler and the bookmark are captured, so a later bind cannot change
        // what opens.
        MainQueue::async([open = handlers_.open, bookmark = bookmark_]() { open(bookmark); });
    });
    add_controller(click);

    auto drag = Gtk::DragSource::create();
    // The drag offers copy and move, and carries only the conversation id as a string value.
    drag->set_actions(Gdk::DragAction::COPY | Gdk::DragAction::MOVE);
    drag->signal_prepare().connect(
        [this](double, double) {
            Glib::Value<Glib::ustring> value;
            value.init(Glib::Value<Glib::ustring>::value_type());
            value.set(bookmark_.chat.conversationId);
            return Gdk::ContentProvider::create(value);
        },
        false);
    add_controller(drag);

    // The context menu repeats the move, rename and delete controls, with a divider after move.
    setMenu({{"Move to Folder...", [this]() { handlers_.move(bookmark_); }},
             {"", {}},
             {"Rename", [this]() { handlers_.rename(bookmark_); }},
             {"Delete", [this]() { handlers_.remove(bookmark_); }}});
}

void BookmarkRowView::bind(const BookmarkedChatWithShortcut& bookmark, int pinnedCount, bool hovered,
                           std::optional<std::int64_t> dropTarget) {
    const auto& chat = bookmark.chat;
    // The badge is built on the first bind whatever the key, and afterwards only when the key
    // differs from the previously bound bookmark's.
    const bool keyChanged = !badgeMade_ || bookmark.shortcutKey != bookmark_.shortcutKey;
    bookmark_ = bookmark;
    dropTarget_ = dropTarget;
    set_name("bookmark-row:" + chat.conversationId);
    title_->set_text(chat.title);
    date_->set_text(dateText(chat.dateBookmarked));

    // The help text and sensitivity come from BookmarkListTexts, using this row's pin state
    // together with the list's pin count.
    pinHelp_ = BookmarkListTexts::pinHelpText(chat.isPinned, pinnedCount);
    setAccessibleLabel(*pin_, pinHelp_);
    pinIcon_->set_from_icon_name(SymbolIcons::iconName(chat.isPinned ? "pin.fill" : "pin"));
    if (chat.isPinned) {
        pin_->add_css_class("bookmark-pinned");
    } else {
        pin_->remove_css_class("bookmark-pinned");
    }
    pin_->set_sensitive(BookmarkListTexts::pinEnabled(chat.isPinned, pinnedCount));

    if (keyChanged) {
        auto* badge =
            Gtk::make_managed<ShortcutBadge>(bookmark.shortcutKey, [this]() { handlers_.editShortcut(bookmark_); });
        badge->set_name("shortcut");
        badge->set_size_request(32, -1);
        setHelp(*badge, []() { return std::string("Edit shortcut"); });
        setAccessibleLabel(*badge, "Edit shortcut");
        // The new badge goes in beside the old one before that one is removed, keeping its place
        // between rename and trash.
        insert_child_after(*badge, *badge_);
        remove(*badge_);
        badge_ = badge;
        badgeMade_ = true;
    }
    // Hover is set from the caller's value, since the row may still show the hover of the bookmark
    // it held before.
    showHover(hovered);
}

void BookmarkRowView::showHover(bool hovered) {
    // Only the hovered row shows its hint and delete button and is highlighted.
    hint_->set_opacity(hovered ? 1.0 : 0.0);
    trash_->set_opacity(hovered ? 1.0 : 0.0);
    // The hidden delete button also stops taking pointer events, so it cannot be clicked while
    // invisible.
    trash_->set_can_target(hovered);
    if (hovered) {
        add_css_class("hovered");
    } else {
        remove_css_class("hovered");
    }
}

}  // namespace tavrin
