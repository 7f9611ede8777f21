#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/database/DatabaseRow.hpp"
#include "storage/database/DatabaseValue.hpp"

namespace tavrin {

// The shortcut key of one gem (one row per gem). Nothing links it to the gem table: it may
// name a gem that is not stored, and a cleared key stays as a row holding NULL.
struct GemShortcut {
    struct Columns {
        static constexpr const char* id = "id";
        static constexpr const char* gemId = "gem_id";
        static constexpr const char* shortcutKey = "shortcut_key";
    };
    static constexpr const char* databaseTableName = "gem_shortcut";
    static constexpr const char* primaryKeyColumn = Columns::id;

    std::optional<std::int64_t> id;
    std::string gemId;
    std::optional<std::string> shortcutKey;

    bool operator==(const GemShortcut&) const = default;

    DatabaseColumnValues encode() const;
    static GemShortcut decode(const DatabaseRow& row);
};

}  // namespace tavrin
