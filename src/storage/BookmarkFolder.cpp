/*
 * Converts a BookmarkFolder to and from its four database columns and picks the colour it is shown
 * in. An absent colour or one folderColorFromRawValue does not recognise is shown as blue.
 */
#include "storage/BookmarkFolder.hpp"

namespace tavrin {

FolderColor BookmarkFolder::displayColor() const {
    if (!color) return FolderColor::blue;
    return folderColorFromRawValue(*color).value_or(FolderColor::blue);
}

DatabaseColumnValues BookmarkFolder::encode() const {
    return {{Columns::id, id}, {Columns::name, name}, {Columns::dateCreated, dateCreated}, {Columns::color, color}};
}

BookmarkFolder BookmarkFolder::decode(const DatabaseRow& row) {
    return BookmarkFolder{row.optionalInteger(Columns::id), row.text(Columns::name), row.date(Columns::dateCreated),
                          row.optionalText(Columns::color)};
}

}  // namespace tavrin
