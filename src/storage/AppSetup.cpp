#include "storage/AppSetup.hpp"

#include <string>

#include "core/Logger.hpp"
#include "core/ErrorDescription.hpp"

namespace tavrin {

struct AppSetup::SyncTask {
    enum class Phase { waiting, syncing, finished };
    Phase phase = Phase::waiting;
    bool cancelled = false;
    ScheduledTask wait;

    // A task still waiting ends at once, cancelled; one syncing or finished goes on as it is.
    void cancelWhileWaiting() {
        if (phase != Phase::waiting) return;
        wait.cancel();
        cancelled = true;
        phase = Phase::finished;
        Logger::shared().info("[AppSetup] Sync task was cancelled");
    }
};

AppSetup::AppSetup(std::shared_ptr<DatabaseManager> databaseManager) : databaseManager_(std::move(databaseManager)) {}

AppSetup::~AppSetup() {
    if (syncTask_) syncTask_->wait.cancel();
}

bool AppSetup::hasPendingSync() const {
    return runningSyncs_ > 0 || (syncTask_ && syncTask_->phase == SyncTask::Phase::waiting);
}

std::function<void()> AppSetup::startInitialSync(GemSyncRequest sync) {
    // A sync already running goes on to its end, and this report still gets its own: it may
    // come from another page. The sync request keeps a page to one first sync at a time.
    if (syncTask_) syncTask_->cancelWhileWaiting();

    if (hasSynced_) {
        Logger::shared().info("[AppSetup] Sync already completed, skipping");
        return [] {};
    }

    auto task = std::make_shared<SyncTask>();
    syncTask_ = task;
    std::weak_ptr<SyncTask> weakTask = task;
    task->wait.schedule(initialSyncDelay_, guard_.wrap([this, weakTask, sync = std::move(sync)]() {
        auto current = weakTask.lock();
        if (!current) return;
        if (current->cancelled) {
            current->phase = SyncTask::Phase::finished;
            Logger::shared().info("[AppSetup] Sync task was cancelled");
            return;
        }
        current->phase = SyncTask::Phase::syncing;
        ++runningSyncs_;
        std::weak_ptr<char> alive = guard_.token();
        sync([this, alive, current](int count, std::exception_ptr error) {
            current->phase = SyncTask::Phase::finished;
            if (!alive.lock()) return;
            --runningSyncs_;
            if (error) {
                Logger::shared().error("[AppSetup] Initial sync failed: " + describeError(error));
                return;
            }
            Logger::shared().info("[AppSetup] Initial sync completed: " + std::to_string(count) + " gems synced.");
            hasSynced_ = true;
        });
    }));
    return [weakTask] {
        if (auto waiting = weakTask.lock()) waiting->cancelWhileWaiting();
    };
}

}  // namespace tavrin
