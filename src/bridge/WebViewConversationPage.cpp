#include "bridge/WebViewConversationPage.hpp"

#include "bridge/ExportScripts.hpp"
#include "bridge/PageScripts.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "core/MainQueue.hpp"

namespace tavrin {

namespace {

std::string_view scriptText(ConversationPage::Script script) {
    switch (script) {
        case ConversationPage::Script::scrollToBottom: return ExportScripts::scrollToBottomScript;
        case ConversationPage::Script::extractMessages: return ExportScripts::extractMessagesScript;
        case ConversationPage::Script::scrollToTop: return ExportScripts::scrollToTopScript;
        case ConversationPage::Script::conversationTitle: return PageScripts::conversationTitleScript;
    }
    return {};
}

}  // namespace

void WebViewConversationPage::run(Script script, Completion completion) {
    WebKitWebView* webView = webView_.get();
    if (!webView) {
        MainQueue::async([completion] { completion({nullptr, std::string("The page is no longer there.")}); });
        return;
    }
    ScriptEvaluator::evaluateJavaScript(webView, scriptText(script), [completion](ScriptResult result) {
        completion({std::move(result.value), std::move(result.error)});
    });
}

}  // namespace tavrin
