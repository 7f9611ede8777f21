/*
 * Builds one web view on a fixture address, with short test delays, and hooks its callbacks to
 * counters and lists on the harness. It then shows the view in a window and waits for loading. run
 * turns the asynchronous script evaluation into a blocking call by spinning the main loop until
 * the answer arrives. eval and flushMessages build on run.
 */
#include "PageHarness.hpp"

#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include "support/LogCapture.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "bridge/WebsiteDataStore.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {

using namespace std::chrono_literals;

namespace {
constexpr auto patience = std::chrono::seconds(30);
}

PageHarness::PageHarness(const std::string& path) {
    // Each harness starts with reset website data and an empty captured log, so log counts begin
    // with this page.
    WebsiteDataStore::resetForTesting();
    LogCapture::clear();
    store = WebViewStore::create();
    store->firstAttachmentDelay = 20ms;
    store->retryAttachmentDelay = 20ms;
    WebView description;
    description.url = FixtureServer::url(path);
    description.store = store;
    description.onWebViewReady = [this](WebKitWebView*) { ++readyCount; };
    description.onFocusRequested = [this]() { ++focusRequests; };
    description.autocompleteManager = input;
    description.onToggleSidebar = [this]() { ++sidebarToggles; };
    host = std::make_unique<WebViewHost>(std::move(description));
    auto& coordinator = host->coordinator();
    coordinator.openInBrowser = [this](const std::string& uri) { openedInBrowser.push_back(uri); };
    coordinator.inputListenerDelay = 10ms;
    coordinator.sidebarButtonDelay = 15ms;
    coordinator.upsellRemovalDelay = 20ms;
    window.set_default_size(800, 600);
    window.set_child(host->widget());
    window.present();
    waitForReady(1);
}

PageHarness::~PageHarness() {
    // The host, which holds the callbacks that capture this harness, goes first; the short loop
    // then lets queued main-loop work finish while the window and server still exist.
    host.reset();
    window.hide();
    runMainLoopFor(20ms);
}

bool PageHarness::waitForReady(int count) {
    return runMainLoopUntil([&] { return readyCount > count; }, patience);
}

bool PageHarness::waitForListener(int times) {
    return runMainLoopUntil(
        [&] { return LogCapture::count("[WebView] Input listener attached successfully") >= times; }, patience);
}

ScriptResult PageHarness::run(const std::string& script) {
    std::optional<ScriptResult> answer;
    ScriptEvaluator::evaluateJavaScript(host->webView(), script, [&](ScriptResult result) { answer = result; });
    // After 30 seconds with no answer it gives back a null value with the error "timed out".
    if (!runMainLoopUntil([&] { return answer.has_value(); }, patience)) return {nullptr, std::string("timed out")};
    return *answer;
}

nlohmann::json PageHarness::eval(const std::string& script) {
    auto result = run(script);
    // A script error fails the test's expectation with the script shown, but the value is still
    // returned.
    EXPECT_FALSE(result.error) << *result.error << " in " << script;
    return result.value;
}

bool PageHarness::flushMessages() {
    // Messages arrive in the order they were posted: once this one is in, so are the others.
    const auto before = input->inputs.size();
    run("window.__tavrinPostMessage('inputLogger', "
        "{type: 'input', char: '', fullText: '__flush__', cursorPosition: 0, isAtLineStart: false}); true");
    const bool arrived = runMainLoopUntil(
        [&] { return input->inputs.size() > before && input->inputs.back().fullText == "__flush__"; }, patience);
    if (arrived) input->inputs.pop_back();
    return arrived;
}

std::string PageHarness::uri() const {
    const char* current = webkit_web_view_get_uri(host->webView());
    // Before any load the web view has no URI, and this returns an empty string.
    return current ? current : "";
}

}  // namespace tavrin::testing
