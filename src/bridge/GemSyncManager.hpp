#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "storage/AppSetup.hpp"
#include "storage/GemRepository.hpp"
#include "storage/ScrapedGem.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

class GemSyncPage;

// Reads the account's gems out of a page (its side navigation and the Gems page's main list),
// merges the two readings and writes them into the profile's gem table, then posts
// "webContentDidSync". Holds nothing but the profile's gem repository, so a sync is made
// where it is needed, on the database of the page's own profile. Main thread only.
class GemSyncManager {
public:
    // The number of unique gems written (0 when the page showed none), or the database error.
    using Completion = AppSetup::SyncCompletion;

    explicit GemSyncManager(GemRepository repository);

    const GemRepository& repository() const { return repository_; }

    // Returns at once; `done` runs once on the main thread. Only a failing database write
    // fails the sync; script failures and unreadable answers count as readings of no gems.
    // With `listWaits`, a reading of no gems at all is taken again after each wait in turn
    // (the page may not have built its gem list yet); the last reading is the sync's. The
    // page is held only while a reading runs: closed meanwhile, the sync ends at once as one
    // of no gems.
    void syncGems(WebKitWebView* webView, Completion done, std::vector<std::chrono::milliseconds> listWaits = {}) const;

    // The sync of one page, as AppSetup runs it. Keeps the web view alive until it has run.
    AppSetup::GemSyncRequest requestFor(WebKitWebView* webView,
                                        std::vector<std::chrono::milliseconds> listWaits = {}) const;
    // The first sync of a page, which AppSetup starts 3 seconds after the page is ready: a
    // reading of no gem list is taken again after each of `listWaits`; with none found at the
    // end it finishes as a sync of no gems (a warning, 0 gems). The page is then listened to
    // for as long as it lives, and a gem list it shows later is synced once. Leaving or
    // reloading the page is no error: the listening goes on in the page that follows. One
    // first sync of a page runs at a time (a request meanwhile gets its outcome) and a page
    // has one listener. Nothing here keeps the page alive for longer than a script runs in
    // it, and a page taken out of its window ends a listening round (`listeningRound` at
    // most) at once: a closed page is let go, and its sync and listening end.
    AppSetup::GemSyncRequest requestFirstSync(
        WebKitWebView* webView, std::chrono::milliseconds listeningRound = std::chrono::seconds(10),
        std::vector<std::chrono::milliseconds> listWaits = initialListWaits()) const;
    // The waits of a first sync: a reading of none is taken again a few times over about half
    // a minute (the page may not have built its gem list yet, or rebuilds it while it is read).
    static std::vector<std::chrono::milliseconds> initialListWaits();

    // A script's JSON text as gems; logs and throws SyncError(decodingError) when it is not
    // an array of objects with the text fields "gem_id" and "title".
    static std::vector<ScrapedGem> decodeGems(const std::string& text);
    // One gem per id, the first reading of each id winning, in order of first appearance.
    static std::vector<ScrapedGem> uniqueGems(const std::vector<ScrapedGem>& gems);

private:
    struct Run;
    // Listens until the page shows a gem list, then syncs it.
    void listen(std::shared_ptr<GemSyncPage> page, std::chrono::milliseconds round) const;
    void finish(const std::vector<ScrapedGem>& scraped, const Completion& done) const;

    GemRepository repository_;
};

}  // namespace tavrin
