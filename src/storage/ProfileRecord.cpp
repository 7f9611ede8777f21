/*
 * Converts profile records to and from JSON objects and makes fresh identifiers. Both paths
 * upper-case the UUID text, so an id read back from storage compares equal to one made here.
 * fromJSON rejects rather than repairs: a missing or mistyped key, or an id GLib does not take for
 * a UUID, gives nothing.
 */
#include "storage/ProfileRecord.hpp"

#include <algorithm>
#include <cctype>

#include <glib.h>
#include <nlohmann/json.hpp>

namespace tavrin {

nlohmann::json ProfileRecord::toJSON() const {
    return nlohmann::json{{"id", id}, {"name", name}, {"iconName", iconName}, {"isDefault", isDefault}};
}

std::optional<ProfileRecord> ProfileRecord::fromJSON(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    auto text = [&](const char* key) -> const nlohmann::json* {
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? &*it : nullptr;
    };
    const auto* id = text("id");
    const auto* name = text("name");
    const auto* icon = text("iconName");
    auto flag = object.find("isDefault");
    // isDefault must be a real JSON boolean; a value such as 1 or "true" rejects the whole record.
    if (!id || !name || !icon || flag == object.end() || !flag->is_boolean()) return std::nullopt;
    std::string idText = id->get<std::string>();
    if (!g_uuid_string_is_valid(idText.c_str())) return std::nullopt;
    // Upper-casing after validation makes an id stored in lower case equal the form makeUUID
    // gives.
    std::transform(idText.begin(), idText.end(), idText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ProfileRecord{idText, name->get<std::string>(), icon->get<std::string>(), flag->get<bool>()};
}

std::string makeUUID() {
    // GLib hands back an allocated string that must be released with g_free, so it is copied into
    // a std::string first.
    gchar* raw = g_uuid_string_random();
    std::string text(raw);
    g_free(raw);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace tavrin
