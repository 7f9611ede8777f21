/*
 * Converts a workspace between its database row, its keyed JSON form and a hash value. The
 * addresses are stored in one text column as a compact JSON array. Encoding is strict and throws a
 * DatabaseError on invalid UTF-8, while decoding gives an empty list for anything it cannot read.
 * fromJSON is strict as well: any missing key or wrong type rejects the whole object.
 */
#include "storage/Workspace.hpp"

#include <nlohmann/json.hpp>

#include "storage/database/DatabaseError.hpp"

namespace tavrin {

std::string Workspace::encodeURLs(const std::vector<std::string>& urls) {
    std::string compact;
    try {
        // nlohmann's dump throws on invalid UTF-8 under its default handler; that is turned into a
        // DatabaseError so encode fails before anything reaches the database.
        compact = nlohmann::json(urls).dump();
    } catch (const nlohmann::json::exception&) {
        throw DatabaseError(DatabaseError::mismatchCode, DatabaseError::mismatchCode,
                            "workspace addresses are not valid UTF-8");
    }
    // Slashes occur only inside the strings of the array, so each one can be escaped in place.
    std::string escaped;
    // A quarter extra is reserved for the added backslashes: 40 characters reserve 50.
    escaped.reserve(compact.size() + compact.size() / 4);
    for (char c : compact) {
        if (c == '/') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::vector<std::string> Workspace::decodeURLs(std::string_view text) {
    // With exceptions off, malformed text yields a discarded value instead of a throw.
    auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_array()) return {};
    std::vector<std::string> urls;
    urls.reserve(json.size());
    for (const auto& element : json) {
        // A single non-string element discards the whole list, not only that element.
        if (!element.is_string()) return {};
        urls.push_back(element.get<std::string>());
    }
    return urls;
}

DatabaseColumnValues Workspace::encode() const {
    return {{Columns::id, id}, {Columns::name, name}, {Columns::isPinned, isPinned}, {Columns::urls, encodeURLs(urls)}};
}

Workspace Workspace::decode(const DatabaseRow& row) {
    Workspace workspace{row.optionalInteger(Columns::id), row.text(Columns::name), {}, row.boolean(Columns::isPinned)};
    // A NULL or non-text urls column leaves the list empty instead of failing the row.
    if (row.isText(Columns::urls)) workspace.urls = decodeURLs(row.text(Columns::urls));
    return workspace;
}

nlohmann::json Workspace::toJSON() const {
    nlohmann::json object = nlohmann::json::object();
    if (id) object["id"] = *id;
    object["name"] = name;
    object["urls"] = urls;
    object["isPinned"] = isPinned;
    return object;
}

std::optional<Workspace> Workspace::fromJSON(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    auto name = object.find("name");
    auto urls = object.find("urls");
    auto pinned = object.find("isPinned");
    if (name == object.end() || !name->is_string() || urls == object.end() || !urls->is_array() ||
        pinned == object.end() || !pinned->is_boolean()) {
        return std::nullopt;
    }
    Workspace workspace{std::nullopt, name->get<std::string>(), {}, pinned->get<bool>()};
    for (const auto& url : *urls) {
        // Unlike decodeURLs, a non-string address here rejects the whole object instead of reading
        // as no addresses.
        if (!url.is_string()) return std::nullopt;
        workspace.urls.push_back(url.get<std::string>());
    }
    if (auto id = object.find("id"); id != object.end() && !id->is_null()) {
        // A null id counts as absent; any other non-integer id rejects the object.
        if (!id->is_number_integer()) return std::nullopt;
        workspace.id = id->get<std::int64_t>();
    }
    return workspace;
}

}  // namespace tavrin

std::size_t std::hash<tavrin::Workspace>::operator()(const tavrin::Workspace& workspace) const noexcept {
    auto mix = [](std::size_t seed, std::size_t value) {
        return seed ^ (value + 0x9e3779b9u + (seed << 6) + (seed >> 2));
    };
    // Addresses are folded in order, so the same addresses in another order usually hash
    // differently; isPinned goes in last as 1 or 0.
    std::size_t seed = workspace.id ? std::hash<std::int64_t>{}(*workspace.id) : 0x9e3779b9u;
    seed = mix(seed, std::hash<std::string>{}(workspace.name));
    for (const auto& url : workspace.urls) seed = mix(seed, std::hash<std::string>{}(url));
    return mix(seed, workspace.isPinned ? 1u : 0u);
}
