#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/Gem.hpp"
#include "storage/GemWithShortcut.hpp"
#include "storage/ScrapedGem.hpp"

namespace tavrin {

class DatabaseConnection;
class DatabaseQueue;

// The profile's "gem" table. Each call is one read or one write on the profile's queue,
// except `sync`, which runs inside the caller's write. DatabaseError passes to the caller
// unchanged. The pin maximum and key exclusivity belong to the gem and bookmark libraries.
class GemRepository {
public:
    explicit GemRepository(std::shared_ptr<DatabaseQueue> dbQueue);

    // Merges scraped gems into the table, inside the write transaction the caller opened on
    // dbQueue() (the gem sync does: dbQueue()->write([&](auto& db) { repo.sync(db, gems); })).
    // New ids are inserted in list order with the next positions, unpinned; a stored gem
    // whose title changed (beyond Unicode canonical equivalence) gets the new title and keeps
    // its position and pin; nothing is deleted. Any failing statement fails the call, and the
    // caller's transaction is rolled back whole.
    void sync(DatabaseConnection& db, const std::vector<ScrapedGem>& gems) const;

    // Every gem, by title in byte order.
    std::vector<Gem> fetchAll() const;
    // Every gem with its shortcut key (absent without a row or with NULL), by title.
    std::vector<GemWithShortcut> fetchAllWithShortcuts() const;
    // The gem whose shortcut row holds the key; nothing when none, or when the row names a
    // gem that is not stored.
    std::optional<Gem> gemForShortcutKey(const std::string& key) const;
    // Deletes the gem's row; its shortcut row stays.
    void remove(const std::string& gemId) const;
    // Deletes the gem's row and its shortcut row in one write, unless the shortcut row holds a
    // key: then nothing is deleted and the answer is false. A gem already gone is no failure.
    bool removeUnlessShortcut(const std::string& gemId) const;
    void togglePin(const std::string& gemId) const;
    // Sets the gem's pin to `pinned`. Pinning is refused (false, nothing written) while `limit`
    // other gems are pinned; the count and the write are one transaction. True when the row
    // holds `pinned` afterwards (also when it already did, or when no row has the id).
    bool setPinned(const std::string& gemId, bool pinned, std::size_t limit) const;
    // Up to `limit` gems: the pinned ones by title, then unpinned ones chosen at random.
    std::vector<Gem> fetchMenuSelection(std::size_t limit) const;

    const std::shared_ptr<DatabaseQueue>& dbQueue() const { return dbQueue_; }

    // Equality under Unicode canonical equivalence (the same text in two normalisation forms).
    static bool canonicallyEqual(const std::string& a, const std::string& b);

private:
    std::shared_ptr<DatabaseQueue> dbQueue_;
};

}  // namespace tavrin
