/*
 * Reads and writes the gem table through the shared database queue, each public call running
 * inside one read or write closure, except sync, which works on a connection the caller already
 * holds. sync merges a scraped list by comparing stored titles under NFC normalisation,
 * classifying every gem before it writes any. Shortcut lookups join gem_shortcut in SQL, while pin
 * changes and the guarded delete do their check and their write inside the same write closure.
 */
#include "storage/GemRepository.hpp"

#include <unordered_map>
#include <unordered_set>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "core/Logger.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "storage/database/RandomSelection.hpp"

namespace tavrin {

namespace {

// The LEFT JOIN keeps gems that have no shortcut row, and for them shortcut_key reads as NULL; a
// gem with several shortcut rows appears once per row.
constexpr const char* fetchAllWithShortcutsSQL =
    "SELECT\n"
    "  g.gem_id,\n"
    "  g.title,\n"
    "  g.position,\n"
    "  g.is_pinned,\n"
    "  gs.shortcut_key\n"
    "FROM gem g\n"
    "LEFT JOIN gem_shortcut gs ON g.gem_id = gs.gem_id\n"
    "ORDER BY g.title";

// SELECT g.* returns only gem columns, so each row decodes as a Gem; a key held by several rows
// yields several rows.
constexpr const char* gemForShortcutKeySQL =
    "SELECT g.*\n"
    "FROM gem g\n"
    "INNER JOIN gem_shortcut gs ON g.gem_id = gs.gem_id\n"
    "WHERE gs.shortcut_key = ?";

}  // namespace

GemRepository::GemRepository(std::shared_ptr<DatabaseQueue> dbQueue) : dbQueue_(std::move(dbQueue)) {}

bool GemRepository::canonicallyEqual(const std::string& a, const std::string& b) {
    // Byte-equal strings return at once, without calling ICU.
    if (a == b) return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without the normaliser, the titles count as different, so sync writes the scraped title.
    if (U_FAILURE(status)) return false;
    // status carries over both normalize calls, so a failure in either one makes the result false.
    // Example: "é" as U+00E9 and as "e" followed by U+0301 normalise to the same NFC text and
    // compare equal.
    auto left = nfc->normalize(icu::UnicodeString::fromUTF8(a), status);
    auto right = nfc->normalize(icu::UnicodeString::fromUTF8(b), status);
    return U_SUCCESS(status) && left == right;
}

void GemRepository::sync(DatabaseConnection& db, const std::vector<ScrapedGem>& gems) const {
    // Keyed by gem id; emplace keeps the first gem if an id is decoded twice.
    std::unordered_map<std::string, Gem> stored;
    for (auto& gem : db.fetchAll<Gem>()) {
        std::string key = gem.gemId;
        stored.emplace(std::move(key), std::move(gem));
    }
    // Rows that could not be read are left as they are: neither overwritten nor added twice.
    std::unordered_set<std::string> present;
    // Ids are read straight from SQL, so rows that fetchAll<Gem> skipped are still known here; ids
    // that are not text are ignored.
    db.forEachRow("SELECT gem_id FROM gem", {}, [&](const DatabaseRow& row) {
        if (row.isText(Gem::Columns::gemId)) present.insert(row.text(Gem::Columns::gemId));
    });
    std::int64_t nextPosition = 1;
    // Only integer positions count, and with none IFNULL gives 0, so nextPosition starts at 1.
    // Example: a highest integer position of 7 gives new gems 8, 9, … in scraped order.
    if (auto highest = db.fetchValue("SELECT IFNULL(MAX(position), 0) FROM gem WHERE typeof(position) = 'integer'");
        highest && highest->integer()) {
        nextPosition = *highest->integer() + 1;
    }

    std::vector<Gem> inserts;
    std::vector<Gem> updates;
    const auto& log = Logger::shared();
    for (const auto& scraped : gems) {
        auto found = stored.find(scraped.id);
        if (found != stored.end()) {
            // A title that differs only in normalisation form produces no write.
            if (canonicallyEqual(found->second.title, scraped.title)) continue;
            log.debug("Queueing update for gem ID " + scraped.id + " with a new title.");
            // Only the title changes; id, position and pin are copied from the stored row.
            updates.push_back(Gem{found->second.gemId, scraped.title, found->second.position, found->second.isPinned});
        } else if (present.count(scraped.id) == 0) {
            log.debug("Queueing insert for new gem with ID " + scraped.id + ".");
            // nextPosition advances only on inserts, so new gems take consecutive positions after
            // the highest stored integer position.
            inserts.push_back(Gem{scraped.id, scraped.title, nextPosition++, false});
        }
    }
    // Writes start only after every scraped gem is classified, so the lookups above all see the
    // table as it was before this sync.
    for (const auto& gem : inserts) db.insert(gem);
    for (const auto& gem : updates) db.update(gem);
}

std::vector<Gem> GemRepository::fetchAll() const {
    return dbQueue_->read(
        [](DatabaseConnection& db) { return db.fetchAll<Gem>(RecordQuery().order(Gem::Columns::title)); });
}

std::vector<GemWithShortcut> GemRepository::fetchAllWithShortcuts() const {
    return dbQueue_->read([](DatabaseConnection& db) {
        std::vector<GemWithShortcut> list;
        db.forEachRow(fetchAllWithShortcutsSQL, {}, [&](const DatabaseRow& row) {
            // A row that does not decode as a Gem is skipped, and the rest of the list is still
            // returned.
            if (auto gem = DatabaseConnection::decodeOrSkip<Gem>(row)) {
                // A NULL key, including the one the LEFT JOIN gives for a gem without a shortcut
                // row, becomes an absent key.
                list.push_back(GemWithShortcut{std::move(*gem), row.optionalText("shortcut_key")});
            }
        });
        return list;
    });
}

std::optional<Gem> GemRepository::gemForShortcutKey(const std::string& key) const {
    return dbQueue_->read([&](DatabaseConnection& db) {
        std::optional<Gem> gem;
        db.forEachRow(gemForShortcutKeySQL, {key}, [&](const DatabaseRow& row) {
            // Only the first row that decodes is kept; later matching rows are visited but
            // ignored.
            if (!gem) gem = DatabaseConnection::decodeOrSkip<Gem>(row);
        });
        return gem;
    });
}

void GemRepository::remove(const std::string& gemId) const {
    dbQueue_->write(
        [&](DatabaseConnection& db) { db.deleteAll<Gem>(RecordQuery().filter(Gem::Columns::gemId, gemId)); });
    // Logged only after the write returns; if the write throws, the error propagates and nothing
    // is logged.
    Logger::shared().info("Deleted gem " + gemId);
}

bool GemRepository::removeUnlessShortcut(const std::string& gemId) const {
    const bool removed = dbQueue_->write([&](DatabaseConnection& db) {
        auto keys = db.fetchValue(
            "SELECT COUNT(*) FROM gem_shortcut WHERE gem_id = ? AND shortcut_key IS NOT NULL", {gemId});
        // A missing or non-integer count counts as no keys, so the delete goes ahead.
        if (keys && keys->integer() && *keys->integer() > 0) return false;
        // The shortcut row is deleted first, then the gem, in the same write; a shortcut row
        // holding NULL is deleted too, since only non-NULL keys block.
        db.execute("DELETE FROM gem_shortcut WHERE gem_id = ?", {gemId});
        db.execute("DELETE FROM gem WHERE gem_id = ?", {gemId});
        return true;
    });
    if (removed) Logger::shared().info("Deleted gem " + gemId + " and its shortcut row");
    return removed;
}

bool GemRepository::setPinned(const std::string& gemId, bool pinned, std::size_t limit) const {
    return dbQueue_->write([&](DatabaseConnection& db) {
        if (pinned) {
            // Only other pinned gems are counted, so pinning a gem that is already pinned succeeds
            // even at the limit. Example: with limit 3, three other pinned gems refuse the pin,
            // and two allow it.
            auto others = db.fetchValue("SELECT COUNT(*) FROM gem WHERE is_pinned AND gem_id != ?", {gemId});
            // A failed or non-integer count reads as 0, which lets the pin through.
            const std::int64_t count = others && others->integer() ? *others->integer() : 0;
            if (count >= static_cast<std::int64_t>(limit)) return false;
        }
        // Unpinning skips the count and always writes.
        db.execute("UPDATE gem SET is_pinned = ? WHERE gem_id = ?", {pinned, gemId});
        return true;
    });
}

void GemRepository::togglePin(const std::string& gemId) const {
    dbQueue_->write([&](DatabaseConnection& db) {
        // The flip happens in SQL, so no read comes before it; an unknown id changes no row.
        db.execute("UPDATE gem SET is_pinned = NOT is_pinned WHERE gem_id = ?", {gemId});
    });
}

std::vector<Gem> GemRepository::fetchMenuSelection(std::size_t limit) const {
    return dbQueue_->read([&](DatabaseConnection& db) {
        // The pinned gems, in title order, are cut to limit when there are at least that many; a
        // limit of 0 gives an empty result.
        auto selection =
            db.fetchAll<Gem>(RecordQuery().filter(Gem::Columns::isPinned, true).order(Gem::Columns::title));
        if (selection.size() >= limit) {
            selection.resize(limit);
            return selection;
        }
        // selection.size() is below limit here, so the subtraction cannot wrap. Example: limit 5
        // with 2 pinned gems asks RandomSelection for 3 unpinned gems.
        auto others = RandomSelection::take(db.fetchAll<Gem>(RecordQuery().filter(Gem::Columns::isPinned, false)),
                                            limit - selection.size());
        selection.insert(selection.end(), others.begin(), others.end());
        return selection;
    });
}

}  // namespace tavrin
