/*
 * Reads and writes gem_shortcut rows through the shared database queue, each call being one read
 * or write closure, keyed by gem id or by shortcut key. setShortcut looks up the gem's row and
 * then updates it or inserts a new one, and the lookups by key use only one matching row.
 */
#include "storage/GemShortcutRepository.hpp"

#include "core/Logger.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin {

GemShortcutRepository::GemShortcutRepository(std::shared_ptr<DatabaseQueue> dbQueue) : dbQueue_(std::move(dbQueue)) {}

std::vector<GemShortcut> GemShortcutRepository::fetchAll() const {
    return dbQueue_->read([](DatabaseConnection& db) { return db.fetchAll<GemShortcut>(); });
}

void GemShortcutRepository::setShortcut(const std::string& gemId, const std::optional<std::string>& key) const {
    dbQueue_->write([&](DatabaseConnection& db) {
        // This lookup decides between update and insert; if several rows name the gem, only the
        // row fetchOne returns is changed.
        auto existing = db.fetchOne<GemShortcut>(RecordQuery().filter(GemShortcut::Columns::gemId, gemId));
        if (existing) {
            // The update keeps the row's id and gem id, and only the key is replaced.
            existing->shortcutKey = key;
            db.update(*existing);
        } else {
            db.insert(GemShortcut{std::nullopt, gemId, key});
        }
    });
    // Runs only after the write returns, and a cleared key is logged as "none".
    Logger::shared().info("Updated shortcut for gem " + gemId + ": " + key.value_or("none"));
}

void GemShortcutRepository::deleteShortcut(const std::string& gemId) const {
    dbQueue_->write([&](DatabaseConnection& db) {
        // Removes every row for the gem, so gemIdForShortcutKey no longer finds its key.
        db.deleteAll<GemShortcut>(RecordQuery().filter(GemShortcut::Columns::gemId, gemId));
    });
    Logger::shared().info("Deleted shortcut for gem " + gemId);
}

bool GemShortcutRepository::isShortcutKeyInUse(const std::string& key) const {
    return dbQueue_->read([&](DatabaseConnection& db) {
        // True as soon as any row holds the key, whichever gem it names, even one not in the gem
        // table.
        return db.fetchCount<GemShortcut>(RecordQuery().filter(GemShortcut::Columns::shortcutKey, key)) > 0;
    });
}

std::optional<std::string> GemShortcutRepository::gemIdForShortcutKey(const std::string& key) const {
    return dbQueue_->read([&](DatabaseConnection& db) -> std::optional<std::string> {
        auto row = db.fetchOne<GemShortcut>(RecordQuery().filter(GemShortcut::Columns::shortcutKey, key));
        // With no row holding the key the answer is empty; when a row exists, the gem id it names
        // is returned even if no gem has it.
        if (!row) return std::nullopt;
        return row->gemId;
    });
}

}  // namespace tavrin
