/*
 * Converts a Gem to and from a database row and a JSON object. Both forms use the column names as
 * keys.
 */
#include "storage/Gem.hpp"

#include <nlohmann/json.hpp>

namespace tavrin {

DatabaseColumnValues Gem::encode() const {
    return {
        {Columns::gemId, gemId}, {Columns::title, title}, {Columns::position, position}, {Columns::isPinned, isPinned}};
}

Gem Gem::decode(const DatabaseRow& row) {
    return Gem{row.text(Columns::gemId), row.text(Columns::title), row.integer(Columns::position),
               row.boolean(Columns::isPinned)};
}

nlohmann::json Gem::toJSON() const {
    return nlohmann::json{
        {Columns::gemId, gemId}, {Columns::title, title}, {Columns::position, position}, {Columns::isPinned, isPinned}};
}

std::optional<Gem> Gem::fromJSON(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    auto id = object.find(Columns::gemId);
    auto title = object.find(Columns::title);
    auto position = object.find(Columns::position);
    auto pinned = object.find(Columns::isPinned);
    // Any missing or mistyped key gives nullopt rather than an exception. position must be a JSON
    // integer, so 3.0 or "3" is refused, and is_pinned a real boolean, so 1 is refused; extra keys
    // are ignored.
    if (id == object.end() || !id->is_string() || title == object.end() || !title->is_string() ||
        position == object.end() || !position->is_number_integer() || pinned == object.end() || !pinned->is_boolean()) {
        return std::nullopt;
    }
    return Gem{id->get<std::string>(), title->get<std::string>(), position->get<std::int64_t>(), pinned->get<bool>()};
}

}  // namespace tavrin
