/*
 * Fixture for tests that need a real web view. SetUp clears logs, resets the website data store,
 * opens the default profile's database and creates a WebViewStore wired to the fixture's toast
 * manager. open builds a window through show and counts the web view's ready reports in
 * readyCount. navigate, run and eval all block on the main loop through waitFor. TearDown takes
 * the page out of its window before releasing host, then drops the store and database.
 */
#include "PageFixture.hpp"

#include <optional>

#include <webkit/webkit.h>

#include "support/LogCapture.hpp"
#include "bridge/GemSyncManager.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "bridge/WebsiteDataStore.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {

using namespace std::chrono_literals;

void PageFixture::SetUp() {
    LogCapture::clear();
    WebsiteDataStore::resetForTesting();
    database = DatabaseManager::forProfile(testing::sharedProfiles(), testing::sharedProfiles().defaultProfile().id);
    store = WebViewStore::create();
    store->toastManager = toasts;
}

void PageFixture::TearDown() {
    // A window exists only after open was called. The page widget leaves the window before its
    // host is released, the same order PageWindow::close uses.
    if (window) {
        window->unset_child();
        host.reset();
        window->hide();
        // A short loop run lets events raised by hiding the window be handled before the store and
        // database are dropped.
        runMainLoopFor(20ms);
    }
    store.reset();
    database.reset();
    DatabaseManager::removeAllCachedForTesting();
}

PageFixture::PageWindow PageFixture::show(const std::string& path, std::shared_ptr<WebViewStore> store,
                                          std::function<void(WebKitWebView*)> onReady) {
    WebView description;
    description.url = FixtureServer::url(path);
    description.store = std::move(store);
    description.onWebViewReady = std::move(onReady);
    // The returned PageWindow owns both host and window, so the caller decides how long the page
    // lives.
    PageWindow shown{std::make_unique<WebViewHost>(std::move(description)), std::make_unique<Gtk::Window>()};
    shown.window->set_default_size(800, 600);
    shown.window->set_child(shown.host->widget());
    shown.window->present();
    return shown;
}

void PageFixture::PageWindow::close() {
    if (!window) return;
    window->unset_child();
    host.reset();
    window->hide();
    // Resetting window last makes a second close return at the check above.
    window.reset();
}

void PageFixture::open(const std::string& path) {
    // The callback counts every ready report, including those from later loads, which navigate
    // relies on.
    auto shown = show(path, store, [this](WebKitWebView*) { ++readyCount; });
    host = std::move(shown.host);
    window = std::move(shown.window);
    // The first report comes at creation, the second after the load.
    ASSERT_TRUE(waitFor([&] { return readyCount >= 2; })) << "the page did not load: " << path;
}

void PageFixture::navigate(const std::string& path) {
    // A snapshot of the count, so the wait ends on a report from this load and not on an earlier
    // one.
    int before = readyCount;
    webkit_web_view_load_uri(webView(), FixtureServer::url(path).c_str());
    ASSERT_TRUE(waitFor([&] { return readyCount > before; })) << "the page did not load: " << path;
}

ScriptResult PageFixture::run(const std::string& script) {
    std::optional<ScriptResult> answer;
    ScriptEvaluator::evaluateJavaScript(webView(), script, [&](ScriptResult result) { answer = result; });
    // On timeout the result has a null value and the error "timed out", so callers see a failure
    // instead of waiting forever.
    if (!waitFor([&] { return answer.has_value(); })) return {nullptr, std::string("timed out")};
    return *answer;
}

nlohmann::json PageFixture::eval(const std::string& script) {
    auto result = run(script);
    // An error is a non-fatal failure naming the script; the value is still returned.
    EXPECT_FALSE(result.error) << *result.error << " in " << script;
    return result.value;
}

bool PageFixture::waitFor(const std::function<bool()>& done) { return runMainLoopUntil(done, 30s); }

std::vector<std::string> PageFixture::toastTitles() const {
    std::vector<std::string> titles;
    for (const auto& toast : toasts->toasts()) titles.push_back(toast.title);
    return titles;
}

}  // namespace tavrin::testing
