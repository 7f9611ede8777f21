/*
 * Turns the stored profile list text into records, parsing it as a JSON array when it can and
 * otherwise scanning it for brace-delimited objects. keepDistinct runs last on both paths. An
 * element that does not read, salvaged text, a value that is not an array or a dropped duplicate
 * each set damaged.
 */
#include "storage/ProfileListReader.hpp"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/Logger.hpp"

namespace tavrin {

namespace {

// Drops repeated identifiers and extra default records; whether anything was dropped.
bool keepDistinct(std::vector<ProfileRecord>& records) {
    bool changed = false;
    std::unordered_set<std::string> seen;
    bool haveDefault = false;
    std::vector<ProfileRecord> kept;
    for (auto& record : records) {
        // insert fails for an id already seen, so the first record with an id wins and later ones
        // are dropped whole, even when they are the default.
        if (!seen.insert(record.id).second) {
            Logger::shared().error("[ProfileManager] Dropped a second record of profile " + record.id);
            changed = true;
            continue;
        }
        // Example: records A (default), B, C (default) keep A as the default, and C becomes a
        // plain profile.
        if (record.isDefault && haveDefault) {
            // Two defaults would share the base folder's database.
            Logger::shared().error("[ProfileManager] Profile " + record.id +
                                   " was marked default after another; it keeps its own folder");
            record.isDefault = false;
            changed = true;
        }
        // Only kept records reach this line, so a dropped duplicate's default flag never counts.
        haveDefault = haveDefault || record.isDefault;
        kept.push_back(std::move(record));
    }
    records = std::move(kept);
    return changed;
}

}  // namespace

ProfileListReader::Result ProfileListReader::read(std::string_view text) {
    Result result;
    // With exceptions off, bad text gives a discarded value instead of a throw.
    auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        // Salvaged text counts as damaged even when every record was recovered, so the caller
        // keeps the original.
        result.records = salvage(text);
        result.damaged = true;
    } else if (!json.is_array()) {
        // Valid JSON that is not an array gives no records at all.
        result.damaged = true;
    } else {
        for (const auto& element : json) {
            if (auto record = ProfileRecord::fromJSON(element)) {
                result.records.push_back(std::move(*record));
            } else {
                result.damaged = true;
            }
        }
    }
    if (keepDistinct(result.records)) result.damaged = true;
    return result;
}

std::vector<ProfileRecord> ProfileListReader::salvage(std::string_view text) {
    // Records hold no nested objects: each "{" up to the next "}" is a candidate.
    std::vector<ProfileRecord> records;
    std::size_t open = text.find('{');
    while (open != std::string_view::npos) {
        // The first "}" after the "{" ends the candidate, so a "}" inside a string cuts it short
        // and its parse fails.
        const std::size_t close = text.find('}', open);
        // With no closing brace left, no whole object remains.
        if (close == std::string_view::npos) break;
        const auto candidate = text.substr(open, close - open + 1);
        auto json = nlohmann::json::parse(candidate.begin(), candidate.end(), nullptr, false);
        if (auto record = json.is_discarded() ? std::nullopt : ProfileRecord::fromJSON(json)) {
            records.push_back(std::move(*record));
            // After a record, scanning resumes past its closing brace; after a failed candidate it
            // resumes from the next character, so a "{" inside the broken text can still start a
            // record.
            open = text.find('{', close);
        } else {
            open = text.find('{', open + 1);
        }
    }
    return records;
}

}  // namespace tavrin
