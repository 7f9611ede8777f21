/*
 * Maps a slash command between its database row, its keyed JSON form and a hash value. The id is
 * optional throughout: encode passes it as it is, toJSON leaves the key out when it is absent, and
 * fromJSON reads a missing or null id as absent. Name and path are required in every form.
 */
#include "storage/SlashCommand.hpp"

#include <nlohmann/json.hpp>

namespace tavrin {

DatabaseColumnValues SlashCommand::encode() const {
    return {{Columns::id, id}, {Columns::name, name}, {Columns::filePath, filePath}};
}

SlashCommand SlashCommand::decode(const DatabaseRow& row) {
    return SlashCommand{row.optionalInteger(Columns::id), row.text(Columns::name), row.text(Columns::filePath)};
}

nlohmann::json SlashCommand::toJSON() const {
    nlohmann::json object = nlohmann::json::object();
    if (id) object["id"] = *id;
    object["name"] = name;
    object["filePath"] = filePath;
    return object;
}

std::optional<SlashCommand> SlashCommand::fromJSON(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    auto name = object.find("name");
    auto path = object.find("filePath");
    if (name == object.end() || !name->is_string() || path == object.end() || !path->is_string()) {
        return std::nullopt;
    }
    SlashCommand command{std::nullopt, name->get<std::string>(), path->get<std::string>()};
    // A null id counts as absent, but any other non-integer, such as 3.0 or "7", rejects the whole
    // object.
    if (auto id = object.find("id"); id != object.end() && !id->is_null()) {
        if (!id->is_number_integer()) return std::nullopt;
        command.id = id->get<std::int64_t>();
    }
    return command;
}

}  // namespace tavrin

std::size_t std::hash<tavrin::SlashCommand>::operator()(const tavrin::SlashCommand& command) const noexcept {
    // Without an id, the seed starts from a fixed constant instead of the id's hash. Name and path
    // are then folded in with shifts of the running seed, so swapping them usually changes the
    // result.
    std::size_t seed = command.id ? std::hash<std::int64_t>{}(*command.id) : 0x9e3779b9u;
    seed ^= std::hash<std::string>{}(command.name) + 0x9e3779b9u + (seed << 6) + (seed >> 2);
    seed ^= std::hash<std::string>{}(command.filePath) + 0x9e3779b9u + (seed << 6) + (seed >> 2);
    return seed;
}
