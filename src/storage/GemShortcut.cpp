/*
 * Maps a GemShortcut to and from its three gem_shortcut columns, reading id and key as optional
 * and gem_id as required text.
 */
#include "storage/GemShortcut.hpp"

namespace tavrin {

DatabaseColumnValues GemShortcut::encode() const {
    return {{Columns::id, id}, {Columns::gemId, gemId}, {Columns::shortcutKey, shortcutKey}};
}

GemShortcut GemShortcut::decode(const DatabaseRow& row) {
    return GemShortcut{row.optionalInteger(Columns::id), row.text(Columns::gemId),
                       row.optionalText(Columns::shortcutKey)};
}

}  // namespace tavrin
