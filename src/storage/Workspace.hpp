#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "storage/database/DatabaseRow.hpp"
#include "storage/database/DatabaseValue.hpp"

namespace tavrin {

// A saved set of Gemini addresses, one per panel, under a unique name.
struct Workspace {
    struct Columns {
        static constexpr const char* id = "id";
        static constexpr const char* name = "name";
        static constexpr const char* urls = "urls";
        static constexpr const char* isPinned = "is_pinned";
    };
    static constexpr const char* databaseTableName = "workspace";
    static constexpr const char* primaryKeyColumn = Columns::id;

    std::optional<std::int64_t> id;
    std::string name;
    std::vector<std::string> urls;
    bool isPinned = false;

    bool operator==(const Workspace&) const = default;

    // "urls" is a compact JSON array with every "/" written as "\/". Addresses that are not
    // valid UTF-8 cannot be stored: encoding throws a DatabaseError and nothing is written.
    DatabaseColumnValues encode() const;
    // "urls" is read leniently: anything but a JSON array of strings reads as no addresses.
    static Workspace decode(const DatabaseRow& row);

    static std::string encodeURLs(const std::vector<std::string>& urls);
    static std::vector<std::string> decodeURLs(std::string_view text);

    // Keyed form outside the database: "id" (left out when absent), "name", "urls", "isPinned".
    nlohmann::json toJSON() const;
    // Nothing when a key is missing or has the wrong type.
    static std::optional<Workspace> fromJSON(const nlohmann::json& object);
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::Workspace> {
    std::size_t operator()(const tavrin::Workspace& workspace) const noexcept;
};
