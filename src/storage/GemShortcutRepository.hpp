#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/GemShortcut.hpp"

namespace tavrin {

class DatabaseQueue;

// The profile's "gem_shortcut" table. Each call is one read or one write on the profile's
// queue; DatabaseError passes to the caller unchanged. Neither the form of a key nor whether
// a gem or a bookmark already holds it is checked here.
class GemShortcutRepository {
public:
    explicit GemShortcutRepository(std::shared_ptr<DatabaseQueue> dbQueue);

    std::vector<GemShortcut> fetchAll() const;
    // Sets the key of the gem's row (an absent key stores NULL and keeps the row), or adds a
    // row for the gem.
    void setShortcut(const std::string& gemId, const std::optional<std::string>& key) const;
    void deleteShortcut(const std::string& gemId) const;
    bool isShortcutKeyInUse(const std::string& key) const;
    std::optional<std::string> gemIdForShortcutKey(const std::string& key) const;

    const std::shared_ptr<DatabaseQueue>& dbQueue() const { return dbQueue_; }

private:
    std::shared_ptr<DatabaseQueue> dbQueue_;
};

}  // namespace tavrin
