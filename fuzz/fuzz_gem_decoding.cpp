// The gem list that the page's scraper answers with.
#include "FuzzSupport.hpp"
#include "bridge/GemSyncManager.hpp"
#include "storage/SyncError.hpp"

using namespace tavrin;

// Decodes arbitrary bytes as the gem list and checks that removing duplicates never yields more
// gems than were decoded, while a SyncError counts as a quiet refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    try {
        auto gems = GemSyncManager::decodeGems(std::string(fuzz::text(data, size)));
        auto unique = GemSyncManager::uniqueGems(gems);
        fuzz::require(unique.size() <= gems.size());
    } catch (const SyncError&) {
    }
    return 0;
}
