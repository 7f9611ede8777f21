#include "bridge/ScriptEvaluator.hpp"

#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "bridge/PageScripts.hpp"

namespace tavrin {

namespace {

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
    std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
    GError* error = nullptr;
    auto* webView = WEBKIT_WEB_VIEW(source);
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

GVariant* variantFromJson(const nlohmann::json& value) {
    if (value.is_boolean()) return g_variant_new_boolean(value.get<bool>());
    if (value.is_number_integer()) return g_variant_new_int64(value.get<std::int64_t>());
    if (value.is_number()) return g_variant_new_double(value.get<double>());
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
            return g_variant_new_string(text.c_str());
        }
        char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        GVariant* variant = g_variant_new_string(valid);
        g_free(valid);
        return variant;
    }
    return nullptr;
}

}  // namespace

void ScriptEvaluator::evaluateJavaScript(WebKitWebView* webView, std::string_view script, Completion completion) {
    if (!webView) {
        if (completion) completion(ScriptResult{nullptr, std::string("No web view")});
        return;
    }
    auto* call = new PendingCall{std::move(completion), false};
    webkit_web_view_evaluate_javascript(webView, script.data(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, finished, call);
}

void ScriptEvaluator::callAsyncJavaScriptFunction(WebKitWebView* webView, std::string_view body,
                                                  const nlohmann::json& arguments, Completion completion) {
    if (!webView) {
        if (completion) completion(ScriptResult{nullptr, std::string("No web view")});
        return;
    }
    GVariant* argumentVariant = nullptr;
    if (arguments.is_object() && !arguments.empty()) {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        for (const auto& [name, value] : arguments.items()) {
            if (GVariant* variant = variantFromJson(value)) {
                g_variant_builder_add(&builder, "{sv}", name.c_str(), variant);
            }
        }
        argumentVariant = g_variant_builder_end(&builder);
    }
    auto* call = new PendingCall{std::move(completion), true};
    webkit_web_view_call_async_javascript_function(webView, body.data(), static_cast<gssize>(body.size()),
                                                   argumentVariant, nullptr, nullptr, nullptr, finished, call);
}

void ScriptEvaluator::conversationTitle(
    WebKitWebView* webView,
    std::function<void(std::optional<std::string>, std::optional<std::string>)> completion) {
    evaluateJavaScript(webView, PageScripts::conversationTitleScript,
                       [completion = std::move(completion)](ScriptResult result) {
                           if (!completion) return;
                           if (result.error) {
                               completion(std::nullopt, result.error);
                           } else if (result.value.is_string()) {
                               completion(result.value.get<std::string>(), std::nullopt);
                           } else {
                               completion(std::string("Conversation"), std::nullopt);
                           }
                       });
}

}  // namespace tavrin
