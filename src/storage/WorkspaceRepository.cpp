/*
 * Maps workspace operations onto the shared DatabaseQueue. Each method hands one lambda to the
 * queue's read or write, and the lambda works on the DatabaseConnection it receives. Reads return
 * the records the lambda built. save and remove also log the workspace's id once the write has
 * returned.
 */
#include "storage/WorkspaceRepository.hpp"

#include "core/Logger.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "storage/database/RandomSelection.hpp"

namespace tavrin {

WorkspaceRepository::WorkspaceRepository(std::shared_ptr<DatabaseQueue> dbQueue) : dbQueue_(std::move(dbQueue)) {}

std::vector<Workspace> WorkspaceRepository::fetchAll() const {
    return dbQueue_->read(
        [](DatabaseConnection& db) { return db.fetchAll<Workspace>(RecordQuery().order(Workspace::Columns::name)); });
}

void WorkspaceRepository::save(const Workspace& workspace) const {
    dbQueue_->write([&](DatabaseConnection& db) { db.save(workspace); });
    // The log line is written only after the write returns, so an exception from the write skips
    // it. A workspace without an id logs "new", because the id the insert assigns is never read
    // back into `workspace`.
    Logger::shared().info("Saved workspace with ID: " + (workspace.id ? std::to_string(*workspace.id) : std::string("new")));
}

void WorkspaceRepository::remove(const Workspace& workspace) const {
    // Without an id no write is queued, but the removal is still logged.
    if (workspace.id) {
        dbQueue_->write([&](DatabaseConnection& db) { db.deleteOne<Workspace>(*workspace.id); });
    }
    Logger::shared().info("Deleted workspace with ID: " + (workspace.id ? std::to_string(*workspace.id) : std::string("new")));
}

void WorkspaceRepository::togglePin(std::int64_t id) const {
    dbQueue_->write([&](DatabaseConnection& db) {
        // NOT flips the stored value inside SQL, so no read is needed; an unknown id changes no
        // row. No pin limit is checked here, unlike in setPinned.
        db.execute("UPDATE workspace SET is_pinned = NOT is_pinned WHERE id = ?", {id});
    });
}

bool WorkspaceRepository::setPinned(std::int64_t id, bool pinned, std::size_t limit) const {
    return dbQueue_->write([&](DatabaseConnection& db) {
        if (pinned) {
            // Only rows other than `id` are counted. Example with limit 3: three others pinned
            // means refused; two others pinned means allowed, even if `id` itself is already
            // pinned.
            auto others = db.fetchValue("SELECT COUNT(*) FROM workspace WHERE is_pinned AND id != ?", {id});
            // A missing or non-integer count is taken as zero.
            const std::int64_t count = others && others->integer() ? *others->integer() : 0;
            if (count >= static_cast<std::int64_t>(limit)) return false;
        }
        db.execute("UPDATE workspace SET is_pinned = ? WHERE id = ?", {pinned, id});
        return true;
    });
}

std::vector<Workspace> WorkspaceRepository::fetchMenuSelection(std::size_t limit) const {
    return dbQueue_->read([&](DatabaseConnection& db) {
        auto selection = db.fetchAll<Workspace>(
            RecordQuery().filter(Workspace::Columns::isPinned, true).order(Workspace::Columns::name));
        // Pinned rows come first. With limit 5 and 7 pinned, the first 5 by name are kept and
        // nothing is drawn at random; with limit 0 the result is empty.
        if (selection.size() >= limit) {
            selection.resize(limit);
            return selection;
        }
        auto others =
            RandomSelection::take(db.fetchAll<Workspace>(RecordQuery().filter(Workspace::Columns::isPinned, false)),
                                  limit - selection.size());
        selection.insert(selection.end(), others.begin(), others.end());
        return selection;
    });
}

}  // namespace tavrin
