#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/ScriptResult.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace tavrin {

// Runs page scripts in the main frame of a web view. Every call returns at once; the
// completion runs exactly once, later, on the main thread. A script that produces no value
// answers null, never an error.
class ScriptEvaluator {
public:
    using Completion = std::function<void(ScriptResult)>;

    // Evaluates `script` (an immediately invoked function whose value is the result).
    static void evaluateJavaScript(WebKitWebView* webView, std::string_view script, Completion completion);

    // Calls `body` as the body of an asynchronous function whose arguments are the members of
    // `arguments` (a JSON object of strings, numbers, booleans). Values travel as data: they are
    // never spliced into the script text.
    static void callAsyncJavaScriptFunction(WebKitWebView* webView, std::string_view body,
                                            const nlohmann::json& arguments, Completion completion);

    // The open conversation's title: the title script's text, "Conversation" for any other
    // value, or the evaluation's error.
    static void conversationTitle(
        WebKitWebView* webView,
        std::function<void(std::optional<std::string> title, std::optional<std::string> error)> completion);
};

}  // namespace tavrin
