#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tavrin {

// One profile: its own website data, database and folder. `id` is an upper-case UUID text.
struct ProfileRecord {
    std::string id;
    std::string name;
    std::string iconName;
    bool isDefault = false;

    bool operator==(const ProfileRecord&) const = default;

    nlohmann::json toJSON() const;
    // Nothing when a key is missing or has the wrong type.
    static std::optional<ProfileRecord> fromJSON(const nlohmann::json& object);
};

// A fresh random UUID in canonical upper-case form.
std::string makeUUID();

}  // namespace tavrin
