#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "storage/database/DatabaseRow.hpp"
#include "storage/database/DatabaseValue.hpp"

namespace tavrin {

// The database index row of a slash command: the name it is offered under after "/" (a bare
// name or "folder/name", unique) and the path of its prompt file relative to the
// "SlashCommands" folder.
struct SlashCommand {
    struct Columns {
        static constexpr const char* id = "id";
        static constexpr const char* name = "name";
        static constexpr const char* filePath = "filePath";
    };
    static constexpr const char* databaseTableName = "slash_command";
    static constexpr const char* primaryKeyColumn = Columns::id;

    std::optional<std::int64_t> id;
    std::string name;
    std::string filePath;

    bool operator==(const SlashCommand&) const = default;

    DatabaseColumnValues encode() const;
    static SlashCommand decode(const DatabaseRow& row);

    // Keyed form outside the database: "id" (left out when absent), "name", "filePath".
    nlohmann::json toJSON() const;
    // Nothing when a key is missing or has the wrong type.
    static std::optional<SlashCommand> fromJSON(const nlohmann::json& object);
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::SlashCommand> {
    std::size_t operator()(const tavrin::SlashCommand& command) const noexcept;
};
