#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "storage/database/DatabaseRow.hpp"
#include "storage/database/DatabaseValue.hpp"

namespace tavrin {

// A Gem of the Gemini account, identified by `gemId` (the 12 hexadecimal digits of its
// "/gem/<id>" address). `position` is its order of first appearance and never changes.
struct Gem {
    struct Columns {
        static constexpr const char* gemId = "gem_id";
        static constexpr const char* title = "title";
        static constexpr const char* position = "position";
        static constexpr const char* isPinned = "is_pinned";
    };
    static constexpr const char* databaseTableName = "gem";
    static constexpr const char* primaryKeyColumn = Columns::gemId;

    std::string gemId;
    std::string title;
    std::int64_t position = 0;
    bool isPinned = false;

    const std::string& id() const { return gemId; }

    DatabaseColumnValues encode() const;
    // Needs all four columns; a missing column or a NULL fails the read.
    static Gem decode(const DatabaseRow& row);

    // The same four keys as the columns.
    nlohmann::json toJSON() const;
    static std::optional<Gem> fromJSON(const nlohmann::json& object);
};

}  // namespace tavrin
