/*
 * Runs the conversation export's page scripts in a hosted web view that it holds only by weak
 * reference. run evaluates one of the fixed scripts chosen by an enum value. settle and
 * restoreScroll pass named arguments to an asynchronous function body through call. Every path
 * reports through the same Completion, as a value with an optional error. A view that has gone
 * produces an error and runs nothing.
 */
#include "bridge/WebViewConversationPage.hpp"

#include "bridge/ExportScripts.hpp"
#include "bridge/PageScripts.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

// Maps each Script value to its script text from ExportScripts or PageScripts.
std::string_view scriptText(ConversationPage::Script script) {
    switch (script) {
        case ConversationPage::Script::scrollToBottom: return ExportScripts::scrollToBottomScript;
        case ConversationPage::Script::extractMessages: return ExportScripts::extractMessagesScript;
        case ConversationPage::Script::scrollToTop: return ExportScripts::scrollToTopScript;
        case ConversationPage::Script::conversationTitle: return PageScripts::conversationTitleScript;
        case ConversationPage::Script::scrollPosition: return ExportScripts::scrollPositionScript;
    }
    // This is reached only for a value outside the enum, and then an empty script is evaluated.
    return {};
}

}  // namespace

void WebViewConversationPage::run(Script script, Completion completion) {
    WebKitWebView* webView = webView_.get();
    if (!webView) {
        // The missing-page error is delivered later on the main queue, so the completion never
        // runs inside run itself.
        MainQueue::async([completion] { completion({nullptr, std::string("The page is no longer there.")}); });
        return;
    }
    // The evaluator's result is copied into the Completion's value and error pair.
    ScriptEvaluator::evaluateJavaScript(webView, scriptText(script), [completion](ScriptResult result) {
        completion({std::move(result.value), std::move(result.error)});
    });
}

void WebViewConversationPage::settle(const SettleLimits& limits, Completion completion) {
    // The three limits go to the script as plain counts under the keys quietMs, idleMs and
    // limitMs.
    call(ExportScripts::settleScript,
         {{"quietMs", limits.quiet.count()}, {"idleMs", limits.idle.count()}, {"limitMs", limits.limit.count()}},
         std::move(completion));
}

void WebViewConversationPage::restoreScroll(const nlohmann::json& position, Completion completion) {
    // The position is passed back to the script unchanged, under the key "position".
    call(ExportScripts::restoreScrollScript, {{"position", position}}, std::move(completion));
}

void WebViewConversationPage::call(std::string_view body, const nlohmann::json& arguments, Completion completion) {
    WebKitWebView* webView = webView_.get();
    if (!webView) {
        // This is the same deferred error as in run, for the function-call path.
        MainQueue::async([completion] { completion({nullptr, std::string("The page is no longer there.")}); });
        return;
    }
    ScriptEvaluator::callAsyncJavaScriptFunction(webView, body, arguments, [completion](ScriptResult result) {
        completion({std::move(result.value), std::move(result.error)});
    });
}

}  // namespace tavrin
