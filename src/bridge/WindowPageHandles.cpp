/*
 * Bundles lambdas that give the split panel and sidebar view models what they need from a page's
 * WebViewStore and from the conversation cache, so those view models never call them directly.
 * Each call returns a fresh set of handles.
 */
#include "bridge/WindowPageHandles.hpp"

#include "bridge/ChatConversationCacheManager.hpp"
#include "bridge/SlashCommandAutocompletePage.hpp"
#include "bridge/WebViewStore.hpp"
#include "commands/SlashCommandAutocompleteManager.hpp"
#include "commands/SlashCommandsViewModel.hpp"

namespace tavrin {

SplitPanelViewModel::PageHandles WindowPageHandles::splitPanelPageHandles(std::shared_ptr<DatabaseManager> database) {
    SplitPanelViewModel::PageHandles handles;
    // Every store made through this handle uses the toast queue passed in by its caller.
    handles.makeStore = [](const std::shared_ptr<ToastManager>& toastManager) {
        auto store = WebViewStore::create();
        store->toastManager = toastManager;
        return store;
    };
    handles.makeAutocompleteManager =
        [database](const std::shared_ptr<WebViewStore>& store) -> std::shared_ptr<SlashCommandAutocompleteManager> {
        if (!store) return nullptr;
        return SlashCommandAutocompletePage::makeManager(store, SlashCommandsViewModel::create(database));
    };
    handles.currentURL = [](WebViewStore& store) { return store.currentURL(); };
    handles.focusWebView = [](WebViewStore& store) { return store.grabFocus(); };
    handles.focusPrompt = [](WebViewStore& store) { store.focusPrompt(); };
    return handles;
}

SidebarViewModel::ConversationCache WindowPageHandles::sidebarConversationCache() {
    SidebarViewModel::ConversationCache cache;
    cache.make = []() { return std::make_shared<ChatConversationCacheManager>(); };
    cache.conversations = [](const ChatConversationCacheManager& manager) { return manager.conversations(); };
    // Returns false and leaves the manager unchanged while the store has no web view. It returns
    // true once the manager follows that view.
    cache.followPage = [](ChatConversationCacheManager& manager, WebViewStore& store) {
        auto* webView = store.webView();
        if (!webView) return false;
        manager.setWebView(webView);
        return true;
    };
    cache.refresh = [](ChatConversationCacheManager& manager) { manager.refresh(); };
    cache.observe = [](ChatConversationCacheManager& manager, std::function<void()> handler) {
        // The returned connection lets the caller disconnect the handler later.
        return manager.signalChanged().connect(std::move(handler));
    };
    return cache;
}

}  // namespace tavrin
