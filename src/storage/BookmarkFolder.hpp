#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "storage/FolderColor.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "storage/database/DatabaseRow.hpp"
#include "storage/database/DatabaseValue.hpp"

namespace tavrin {

// A bookmark folder: a name (not unique), its creation date and an optional colour.
struct BookmarkFolder {
    struct Columns {
        static constexpr const char* id = "id";
        static constexpr const char* name = "name";
        static constexpr const char* dateCreated = "date_created";
        static constexpr const char* color = "color";
    };
    static constexpr const char* databaseTableName = "bookmark_folder";
    static constexpr const char* primaryKeyColumn = Columns::id;

    std::optional<std::int64_t> id;
    std::string name;
    DatabaseDate::TimePoint dateCreated;
    // The raw value of a FolderColor, or absent for the default colour.
    std::optional<std::string> color;

    bool operator==(const BookmarkFolder&) const = default;

    // The colour to show: the stored FolderColor, blue when absent or unknown.
    FolderColor displayColor() const;

    DatabaseColumnValues encode() const;
    static BookmarkFolder decode(const DatabaseRow& row);
};

}  // namespace tavrin
