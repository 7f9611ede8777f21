/*
 * Wraps WebKit's two asynchronous script calls behind one completion type. Each start allocates a
 * PendingCall holding the completion and the kind of call, and passes it as callback data. The
 * shared finished callback takes ownership back, picks the matching finish function, converts the
 * value to a ScriptResult and runs the completion. Function calls add a prologue that unpacks the
 * caller's arguments from one JSON string.
 */
#include "bridge/ScriptEvaluator.hpp"

#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "bridge/PageScripts.hpp"

namespace tavrin {

namespace {

// Undefined, null or a missing value give JSON null, and booleans and strings map directly.
// Everything else goes through its JSON text, so a number 3 becomes "3" and parses back to 3; text
// that fails to parse is marked discarded and turned into null.
ScriptResult resultFromValue(JSCValue* value) {
    ScriptResult result;
    result.value = nullptr;
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return result;
    if (jsc_value_is_boolean(value)) {
        result.value = static_cast<bool>(jsc_value_to_boolean(value));
        return result;
    }
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        result.value = std::string(text ? text : "");
        g_free(text);
        return result;
    }
    char* json = jsc_value_to_json(value, 0);
    if (json) {
        result.value = nlohmann::json::parse(json, nullptr, false);
        if (result.value.is_discarded()) result.value = nullptr;
        g_free(json);
    }
    return result;
}

struct PendingCall {
    ScriptEvaluator::Completion completion;
    bool isFunctionCall = false;
};

void finished(GObject* source, GAsyncResult* asyncResult, gpointer data) {
    // Takes back the allocation made when the call started, so it is freed when this callback
    // returns.
    std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
    GError* error = nullptr;
    auto* webView = WEBKIT_WEB_VIEW(source);
    // The finish function must match the start function, which is why the kind of call is stored
    // beside the completion.
    JSCValue* value = call->isFunctionCall
                          ? webkit_web_view_call_async_javascript_function_finish(webView, asyncResult, &error)
                          : webkit_web_view_evaluate_javascript_finish(webView, asyncResult, &error);
    ScriptResult result;
    if (error) {
        result.value = nullptr;
        result.error = std::string(error->message ? error->message : "unknown error");
        g_error_free(error);
    } else {
        result = resultFromValue(value);
    }
    if (value) g_object_unref(value);
    if (call->completion) call->completion(std::move(result));
}

// Accepts names of ASCII letters, digits, underscore and dollar that do not start with a digit.
// "firstOfHold" passes, while "1a" and "a-b" fail, so only such names reach the destructuring line
// below.
bool isIdentifier(const std::string& name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

}  // namespace

void ScriptEvaluator::evaluateJavaScript(WebKitWebView* webView, std::string_view script, Completion completion) {
    if (!webView) {
        // Without a web view the completion runs at once, before this call returns, with a "No web
        // view" error.
        if (completion) completion(ScriptResult{nullptr, std::string("No web view")});
        return;
    }
    auto* call = new PendingCall{std::move(completion), false};
    webkit_web_view_evaluate_javascript(webView, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, finished, call);
}

void ScriptEvaluator::callAsyncJavaScriptFunction(WebKitWebView* webView, std::string_view body,
                                                  const nlohmann::json& arguments, Completion completion) {
    if (!webView) {
        if (completion) completion(ScriptResult{nullptr, std::string("No web view")});
        return;
    }
    // WebKit passes only strings and numbers as arguments; every value travels as one JSON
    // text instead, parsed back in the page under the names the caller gave.
    std::string source;
    GVariant* argumentVariant = nullptr;
    // A non-object or an empty object adds no prologue and passes no argument dictionary.
    if (arguments.is_object() && !arguments.empty()) {
        std::string names;
        for (const auto& [name, value] : arguments.items()) {
            if (!isIdentifier(name)) {
                if (completion) completion(ScriptResult{nullptr, "Invalid argument name: " + name});
                return;
            }
            names += (names.empty() ? "" : ", ") + name;
        }
        // For {"firstOfHold": true} the prologue is "const { firstOfHold } =
        // JSON.parse(__tavrinArguments);", and the a{sv} dictionary carries __tavrinArguments as
        // the text {"firstOfHold":true}.
        source = "const { " + names + " } = JSON.parse(__tavrinArguments);\n";
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        // The replace handler substitutes invalid UTF-8 in strings instead of throwing during the
        // dump.
        const std::string encoded = arguments.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        g_variant_builder_add(&builder, "{sv}", "__tavrinArguments", g_variant_new_string(encoded.c_str()));
        argumentVariant = g_variant_builder_end(&builder);
    }
    source.append(body);
    // The view now points at the local combined text, which lives until this function returns.
    body = source;
    auto* call = new PendingCall{std::move(completion), true};
    webkit_web_view_call_async_javascript_function(webView, body.data(), static_cast<gssize>(body.size()),
                                                   argumentVariant, nullptr, nullptr, nullptr, finished, call);
}

void ScriptEvaluator::conversationTitle(
    WebKitWebView* webView, std::function<void(std::optional<std::string>, std::optional<std::string>)> completion) {
    evaluateJavaScript(webView, PageScripts::conversationTitleScript,
                       [completion = std::move(completion)](ScriptResult result) {
                           if (!completion) return;
                           if (result.error) {
                               completion(std::nullopt, result.error);
                           } else if (result.value.is_string()) {
                               completion(result.value.get<std::string>(), std::nullopt);
                           } else {
                               // A title script that answers a non-string, including null, yields
                               // the fallback title with no error.
                               completion(std::string("Conversation"), std::nullopt);
                           }
                       });
}

}  // namespace tavrin
