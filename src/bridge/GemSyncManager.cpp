#include "bridge/GemSyncManager.hpp"

#include <functional>
#include <memory>
#include <unordered_set>

#include <nlohmann/json.hpp>
#include <webkit/webkit.h>

#include "bridge/GObjectRef.hpp"
#include "bridge/GemSyncPage.hpp"
#include "bridge/PageFeatureScripts.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/ErrorDescription.hpp"
#include "core/Logger.hpp"
#include "core/MainQueue.hpp"
#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "storage/SyncError.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin {

namespace {

const Logger& log() { return Logger::shared(); }

// Runs `then` from the main loop once the web view's load under way finishes (or fails);
// nothing when the view goes first.
void whenLoadFinishes(WebKitWebView* webView, std::function<void()> then) {
    struct Waiting {
        std::function<void()> then;
        gulong handler = 0;
    };
    auto* waiting = new Waiting{std::move(then)};
    waiting->handler = g_signal_connect_data(
        webView, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
            if (event != WEBKIT_LOAD_FINISHED) return;
            auto* finished = static_cast<Waiting*>(data);
            MainQueue::async(std::move(finished->then));
            // Frees `finished` once this call returns.
            g_signal_handler_disconnect(view, finished->handler);
        }),
        waiting, +[](gpointer data, GClosure*) { delete static_cast<Waiting*>(data); }, GConnectFlags(0));
}

// Runs `then` from the main loop once the web view is in a window again; nothing when the
// view goes first.
void whenRealized(WebKitWebView* webView, std::function<void()> then) {
    auto* waiting = new std::function<void()>(std::move(then));
    g_signal_connect_data(
        webView, "realize", G_CALLBACK(+[](GtkWidget* view, gpointer data) {
            auto* shown = static_cast<std::function<void()>*>(data);
            MainQueue::async(std::move(*shown));
            // Frees `shown` once this call returns.
            g_signal_handlers_disconnect_by_data(view, data);
        }),
        waiting, +[](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }, GConnectFlags(0));
}

// While a listening round runs: once the view leaves its window, tells the round in the page
// to answer at once. Returns the handler to disconnect when the round is over.
gulong endRoundWhenUnrealized(WebKitWebView* webView) {
    return g_signal_connect(webView, "unrealize", G_CALLBACK(+[](GtkWidget* view, gpointer) {
                                ScriptEvaluator::evaluateJavaScript(WEBKIT_WEB_VIEW(view),
                                                                    PageFeatureScripts::gemListWaitEndScript, nullptr);
                            }),
                            nullptr);
}

// One reading: appends its gems to `scraped` and logs as the sync does.
void takeReading(const ScriptResult& result, std::vector<ScrapedGem>& scraped, const std::string& failurePrefix,
                 const std::string& foundPrefix) {
    if (result.failed()) {
        log().debug(failurePrefix + *result.error);
        return;
    }
    if (!result.value.is_string()) return;
    try {
        auto gems = GemSyncManager::decodeGems(result.value.get<std::string>());
        log().info(foundPrefix + std::to_string(gems.size()) + " gems.");
        scraped.insert(scraped.end(), gems.begin(), gems.end());
    } catch (const SyncError& error) {
        log().debug(failurePrefix + error.what());
    }
}

}  // namespace

GemSyncManager::GemSyncManager(GemRepository repository) : repository_(std::move(repository)) {}

std::vector<ScrapedGem> GemSyncManager::decodeGems(const std::string& text) {
    // The log names where and why, never the page's text.
    auto fail = [](const std::string& reason) -> std::vector<ScrapedGem> {
        log().error("Failed to decode gems: " + reason);
        throw SyncError(SyncError::Case::decodingError);
    };
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        return fail("not JSON (at byte " + std::to_string(error.byte) + ")");
    } catch (const nlohmann::json::exception&) {
        // For example a number too large for any type.
        return fail("not JSON that can be read");
    }
    if (!json.is_array()) return fail("expected an array of gems");
    std::vector<ScrapedGem> gems;
    gems.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto& entry = json[i];
        const std::string where = "entry " + std::to_string(i) + ": ";
        if (!entry.is_object()) return fail(where + "expected a gem object");
        auto id = entry.find("gem_id");
        auto title = entry.find("title");
        if (id == entry.end() || !id->is_string()) return fail(where + "gem without a text \"gem_id\"");
        if (title == entry.end() || !title->is_string()) return fail(where + "gem without a text \"title\"");
        gems.push_back(ScrapedGem{id->get<std::string>(), title->get<std::string>()});
    }
    return gems;
}

std::vector<ScrapedGem> GemSyncManager::uniqueGems(const std::vector<ScrapedGem>& gems) {
    std::vector<ScrapedGem> unique;
    std::unordered_set<std::string> seen;
    for (const auto& gem : gems) {
        if (seen.insert(gem.id).second) unique.push_back(gem);
    }
    return unique;
}

std::vector<std::chrono::milliseconds> GemSyncManager::initialListWaits() {
    using std::chrono::milliseconds;
    return {milliseconds(500), milliseconds(1000), milliseconds(2000), milliseconds(4000), milliseconds(8000),
            milliseconds(15000)};
}

void GemSyncManager::syncGems(WebKitWebView* webView, Completion done,
                              std::vector<std::chrono::milliseconds> listWaits) const {
    // The page is held only while a script runs in it: a page closed between the readings,
    // or while waiting to read again, ends the sync at once.
    auto page = GemSyncPage::of(webView);
    auto scraped = std::make_shared<std::vector<ScrapedGem>>();
    GemSyncManager self = *this;
    ScriptEvaluator::evaluateJavaScript(
        webView, PageFeatureScripts::gemSidebarScript,
        [self, page, scraped, done = std::move(done), listWaits = std::move(listWaits)](ScriptResult sidebar) {
            takeReading(sidebar, *scraped,
                        "Sidebar scraping failed (expected if not on gems page): ", "Sidebar scraping found ");
            ScriptEvaluator::evaluateJavaScript(
                page ? page->webView() : nullptr, PageFeatureScripts::gemMainListScript,
                [self, page, scraped, done, listWaits](ScriptResult mainList) {
                    takeReading(mainList, *scraped, "Main list scraping failed (expected if not on main gems page): ",
                                "Main list scraping found ");
                    if (scraped->empty() && !listWaits.empty() && page) {
                        // No gem list yet: an empty reading of a page still being built is no sync.
                        log().info("[GemSync] No gem list on the page yet; reading again in " +
                                   std::to_string(listWaits.front().count()) + " ms");
                        std::vector<std::chrono::milliseconds> rest(listWaits.begin() + 1, listWaits.end());
                        page->after(
                            listWaits.front(),
                            [self, done, rest](WebKitWebView* shown) { self.syncGems(shown, done, rest); },
                            [done] {
                                log().info("[GemSync] The page closed before it showed a gem list");
                                done(0, nullptr);
                            });
                        return;
                    }
                    self.finish(*scraped, done);
                });
        });
}

void GemSyncManager::finish(const std::vector<ScrapedGem>& scraped, const Completion& done) const {
    auto unique = uniqueGems(scraped);
    if (unique.empty()) {
        log().warning("Scraper found no gems to sync. The page may not be fully loaded or the DOM structure changed.");
        done(0, nullptr);
        return;
    }
    try {
        const GemRepository& repository = repository_;
        repository.dbQueue()->write([&](DatabaseConnection& db) { repository.sync(db, unique); });
    } catch (...) {
        done(0, std::current_exception());
        return;
    }
    log().info("Successfully synced " + std::to_string(unique.size()) + " unique gems (from " +
               std::to_string(scraped.size()) + " total scraped).");
    NotificationCenter::defaultCenter().post(notifications::webContentDidSync);
    done(static_cast<int>(unique.size()), nullptr);
}

AppSetup::GemSyncRequest GemSyncManager::requestFirstSync(WebKitWebView* webView,
                                                          std::chrono::milliseconds listeningRound,
                                                          std::vector<std::chrono::milliseconds> listWaits) const {
    auto page = GemSyncPage::of(webView);
    GemSyncManager self = *this;
    return [self, page, listeningRound, listWaits](AppSetup::SyncCompletion done) {
        WebKitWebView* shown = page ? page->webView() : nullptr;
        if (!shown) {
            // Its surface closed before the sync began: there is nothing to read.
            log().info("[GemSync] The page closed before its first sync");
            done(0, nullptr);
            return;
        }
        if (page->firstSyncRunning) {
            // Another surface's first sync of this very page is reading it: its outcome is this one's.
            log().info("[GemSync] The page's first sync is already running");
            page->firstSyncWaiters.push_back(std::move(done));
            return;
        }
        page->firstSyncRunning = true;
        self.syncGems(
            shown,
            [self, page, listeningRound, done = std::move(done)](int count, std::exception_ptr error) {
                page->firstSyncRunning = false;
                auto waiters = std::exchange(page->firstSyncWaiters, {});
                done(count, error);
                for (const auto& waiter : waiters) waiter(count, error);
                if (error || count != 0 || !page->webView() || page->listening) return;
                log().info("[GemSync] No gem list on the page; it will be synced when the page shows one");
                page->listening = true;
                self.listen(page, listeningRound);
            },
            std::move(listWaits));
    };
}

void GemSyncManager::listen(std::shared_ptr<GemSyncPage> page, std::chrono::milliseconds round) const {
    WebKitWebView* webView = page->webView();
    if (!webView) {
        log().info("[GemSync] The page closed before it showed a gem list");
        return;
    }
    GemSyncManager self = *this;
    if (!gtk_widget_get_realized(GTK_WIDGET(webView))) {
        // Out of every window (closing, or moving to another): no round holds it meanwhile.
        whenRealized(webView, [self, page, round] { self.listen(page, round); });
        return;
    }
    // A round holds the page while it runs: a page taken out of its window ends it at once, so
    // a closed window's page is let go.
    const gulong ending = endRoundWhenUnrealized(webView);
    ScriptEvaluator::callAsyncJavaScriptFunction(
        webView, PageFeatureScripts::gemListShownScript, {{"patience", round.count()}},
        [self, page, round, ending](ScriptResult shown) {
            if (WebKitWebView* held = page->webView()) g_signal_handler_disconnect(held, ending);
            if (shown.failed()) {
                log().debug("[GemSync] The page was left while waiting for its gem list: " + *shown.error);
                WebKitWebView* left = page->webView();
                if (!left) return;
                if (webkit_web_view_is_loading(left)) {
                    // Left for the page that follows: listen to it once it has loaded.
                    whenLoadFinishes(left, [self, page, round] { self.listen(page, round); });
                } else {
                    // The script failed in a page that stays: try again after a round.
                    page->after(
                        round, [self, page, round](WebKitWebView*) { self.listen(page, round); }, [] {});
                }
                return;
            }
            if (!shown.isTrue()) {
                // No list yet: listen again, without holding the page in between.
                MainQueue::async([self, page, round] { self.listen(page, round); });
                return;
            }
            WebKitWebView* listed = page->webView();
            if (!listed) return;
            log().info("[GemSync] The page shows its gem list");
            page->listening = false;
            self.syncGems(
                listed,
                [](int, std::exception_ptr error) {
                    if (error) log().error("[GemSync] Syncing the gem list failed: " + describeError(error));
                },
                initialListWaits());
        });
}

AppSetup::GemSyncRequest GemSyncManager::requestFor(WebKitWebView* webView,
                                                    std::vector<std::chrono::milliseconds> listWaits) const {
    auto page = GObjectRef<WebKitWebView>::retain(webView);
    GemSyncManager self = *this;
    return [self, page, listWaits](AppSetup::SyncCompletion done) {
        self.syncGems(page.get(), std::move(done), listWaits);
    };
}

}  // namespace tavrin
