#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

#include "core/MainQueue.hpp"

namespace tavrin {

class DatabaseManager;

// The database objects of one surface (the application, a window-mode change, a workspace
// window) and its one-time initial gem sync. Main thread only.
//
// The model cannot see web views, so the page's sync is handed in as a `GemSyncRequest`: a
// call that runs the gem sync of one web view (GemSyncManager::syncGems in the bridge) and
// reports its outcome once.
class AppSetup {
public:
    // Outcome of one sync: the number of unique gems written, or the error it failed with.
    using SyncCompletion = std::function<void(int count, std::exception_ptr error)>;
    using GemSyncRequest = std::function<void(SyncCompletion done)>;

    static constexpr std::chrono::milliseconds defaultInitialSyncDelay{3000};

    explicit AppSetup(std::shared_ptr<DatabaseManager> databaseManager);
    AppSetup(const AppSetup&) = delete;
    AppSetup& operator=(const AppSetup&) = delete;
    ~AppSetup();

    // Called each time a page reports its web view ready. Cancels a waiting sync and, unless
    // a sync has already completed, starts a new one after the initial delay; a sync already
    // running goes on beside it (the report may come from another page). A sync that found
    // no gems has completed (0 gems); only a failed one leaves the next report to try again.
    // Returns at once, with what ends this report's sync while it still waits (its page has
    // closed: nothing is left to read); it does nothing later.
    std::function<void()> startInitialSync(GemSyncRequest sync);

    bool hasSynced() const { return hasSynced_; }
    // Whether a sync task is waiting or any is running.
    bool hasPendingSync() const;
    const std::shared_ptr<DatabaseManager>& databaseManager() const { return databaseManager_; }

    // Tests shorten the wait before the sync.
    void setInitialSyncDelay(std::chrono::milliseconds delay) { initialSyncDelay_ = delay; }

private:
    struct SyncTask;

    bool hasSynced_ = false;
    std::shared_ptr<SyncTask> syncTask_;
    int runningSyncs_ = 0;
    std::shared_ptr<DatabaseManager> databaseManager_;
    std::chrono::milliseconds initialSyncDelay_ = defaultInitialSyncDelay;
    LifetimeGuard guard_;
};

}  // namespace tavrin
