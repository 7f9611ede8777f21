#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <gtkmm/image.h>

namespace tavrin {

// The one table from the symbol names our views use ("sparkles", "xmark.circle.fill", ...)
// to the symbolic icon names of the desktop's icon theme. Every name in it is one the
// Adwaita theme (adwaita-icon-theme) carries, or one of our own pictures ("tavrin-...") for a
// symbol the theme has none of, which addOwnIcons puts in the theme.
class SymbolIcons {
public:
    // Adds our own pictures to the icon theme of the default display; once, any later call
    // does nothing. image() calls it.
    static void addOwnIcons();

    // The themed icon name for a symbol; a generic symbolic icon for one we don't know.
    static std::string iconName(std::string_view symbol) {
        const auto& table = symbols();
        auto it = table.find(std::string(symbol));
        if (it != table.end()) return it->second;
        return "image-missing-symbolic";
    }

    static bool isKnown(std::string_view symbol) { return symbols().count(std::string(symbol)) != 0; }

    // A new managed image showing the symbol's themed icon, at `pixelSize` when given.
    // (Gtk::Image's constructor taking a string reads a file, not a themed icon.) The symbols
    // decorate: a button or row carries the words, so screen readers skip the picture.
    static Gtk::Image* image(std::string_view symbol, int pixelSize = -1) {
        addOwnIcons();
        auto* image = Gtk::make_managed<Gtk::Image>();
        image->property_accessible_role() = Gtk::Accessible::Role::PRESENTATION;
        image->set_from_icon_name(iconName(symbol));
        if (pixelSize > 0) image->set_pixel_size(pixelSize);
        return image;
    }

    // The whole table, for checks against the icon theme.
    static const std::unordered_map<std::string, std::string>& symbols() {
        static const std::unordered_map<std::string, std::string> table = {
            // The status item and the footers.
            {"sparkles", "starred-symbolic"},
            {"gearshape", "emblem-system-symbolic"},
            {"power", "system-shutdown-symbolic"},
            {"keyboard", "input-keyboard-symbolic"},
            {"terminal", "utilities-terminal-symbolic"},
            {"terminal.fill", "utilities-terminal-symbolic"},
            {"square.grid.2x2", "view-grid-symbolic"},
            {"square.grid.2x2.fill", "view-grid-symbolic"},
            {"doc.text", "text-x-generic-symbolic"},
            {"square.on.square", "edit-copy-symbolic"},
            {"doc.on.doc", "edit-copy-symbolic"},
            {"camera.viewfinder", "camera-photo-symbolic"},
            {"camera.fill", "camera-photo-symbolic"},
            {"pin", "view-pin-symbolic"},
            {"pin.fill", "view-pin-symbolic"},
            {"pin.slash", "view-pin-symbolic"},
            {"rectangle.badge.plus", "window-new-symbolic"},
            {"rectangle.stack.badge.plus", "tab-new-symbolic"},
            {"sidebar.left", "sidebar-show-symbolic"},
            {"macwindow", "focus-windows-symbolic"},
            {"arrow.triangle.turn.up.right.diamond", "send-to-symbolic"},
            // Panels, lists and sheets.
            {"xmark.circle.fill", "window-close-symbolic"},
            {"xmark", "window-close-symbolic"},
            {"xmark.circle", "window-close-symbolic"},
            {"plus.circle", "list-add-symbolic"},
            {"plus.circle.fill", "list-add-symbolic"},
            {"minus.circle", "list-remove-symbolic"},
            {"bookmark", "user-bookmarks-symbolic"},
            {"bookmark.fill", "user-bookmarks-symbolic"},
            {"folder", "folder-symbolic"},
            {"pencil", "document-edit-symbolic"},
            {"tray", "folder-documents-symbolic"},
            {"star", "non-starred-symbolic"},
            {"star.fill", "starred-symbolic"},
            {"folder.fill", "folder-symbolic"},
            {"folder.badge.plus", "folder-new-symbolic"},
            {"arrow.clockwise", "view-refresh-symbolic"},
            {"arrow.counterclockwise", "object-rotate-left-symbolic"},
            {"arrow.triangle.2.circlepath", "view-refresh-symbolic"},
            {"chevron.right", "pan-end-symbolic"},
            {"chevron.down", "pan-down-symbolic"},
            {"checkmark", "object-select-symbolic"},
            {"checkmark.circle.fill", "object-select-symbolic"},
            {"checkmark.seal.fill", "emblem-ok-symbolic"},
            {"info.circle", "dialog-information-symbolic"},
            {"exclamationmark.triangle", "dialog-warning-symbolic"},
            {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
            {"command", "input-keyboard-symbolic"},
            {"command.circle.fill", "input-keyboard-symbolic"},
            {"magnifyingglass", "system-search-symbolic"},
            {"doc.text.magnifyingglass", "edit-find-symbolic"},
            {"trash", "user-trash-symbolic"},
            {"square.and.pencil", "document-edit-symbolic"},
            {"slider.horizontal.3", "preferences-other-symbolic"},
            {"arrow.right.circle", "go-next-symbolic"},
            {"arrow.up.forward.square", "send-to-symbolic"},
            {"arrow.down.doc", "document-save-symbolic"},
            {"arrow.up", "go-up-symbolic"},
            {"bubble.left", "mail-unread-symbolic"},
            {"bubble.left.and.bubble.right", "mail-unread-symbolic"},
            {"bubble.left.and.bubble.right.fill", "mail-unread-symbolic"},
            {"bubble.left.and.text.bubble.right", "mail-unread-symbolic"},
            {"questionmark.bubble", "help-faq-symbolic"},
            {"sparkles.rectangle.stack", "view-paged-symbolic"},
            {"rectangle.split.3x1", "view-dual-symbolic"},
            {"square.split.2x1.fill", "view-dual-symbolic"},
            {"rectangle.portrait.and.arrow.forward", "system-log-out-symbolic"},
            {"lock.shield", "security-high-symbolic"},
            {"lock.shield.fill", "security-high-symbolic"},
            {"lock.fill", "changes-prevent-symbolic"},
            {"lock.open.fill", "changes-allow-symbolic"},
            {"mic.fill", "audio-input-microphone-symbolic"},
            {"mic.slash.fill", "microphone-sensitivity-muted-symbolic"},
            {"eye.slash.fill", "view-conceal-symbolic"},
            {"bolt.fill", "thunderbolt-symbolic"},
            {"bolt.circle.fill", "system-run-symbolic"},
            // Profile symbols.
            {"person", "avatar-default-symbolic"},
            {"person.fill", "avatar-default-symbolic"},
            {"person.2", "system-users-symbolic"},
            {"briefcase.fill", "tavrin-briefcase-symbolic"},
            {"house.fill", "user-home-symbolic"},
            {"heart.fill", "emblem-favorite-symbolic"},
            {"book.fill", "accessories-dictionary-symbolic"},
            {"graduationcap.fill", "tavrin-graduation-cap-symbolic"},
            {"gamecontroller.fill", "applications-games-symbolic"},
            {"hammer.fill", "tavrin-hammer-symbolic"},
            {"flask.fill", "applications-science-symbolic"},
            {"leaf.fill", "emoji-nature-symbolic"},
            {"cart.fill", "tavrin-shopping-cart-symbolic"},
            {"music.note", "audio-x-generic-symbolic"},
            {"paintbrush.fill", "applications-graphics-symbolic"},
            {"diamond", "emoji-symbols-symbolic"},
            {"diamond.fill", "emoji-symbols-symbolic"},
            {"globe", "web-browser-symbolic"},
            {"cpu", "tavrin-processor-symbolic"},
            {"airplane", "airplane-mode-symbolic"},
            // The settings window.
            {"ladybug", "dialog-error-symbolic"},
            {"lightbulb", "emoji-objects-symbolic"},
            {"mic", "audio-input-microphone-symbolic"},
            {"plus", "list-add-symbolic"},
        };
        return table;
    }
};

}  // namespace tavrin
