/*
 * Keeps one WebKit network session per profile for the whole process, in a map keyed by store
 * identifier, with the empty string standing for the default profile. forIdentifier makes a
 * session on first request: it creates the data and cache folders, fails loads on TLS errors and
 * keeps cookies in SQLite. Later requests return that same session. Removal of an open store
 * clears its website data asynchronously, then drops the session from the map and deletes its
 * folders. A profile never opened in this process is handled by deleting its folders alone.
 */
#include "bridge/WebsiteDataStore.hpp"

#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <system_error>

#include "bridge/GObjectRef.hpp"
#include "core/AppDirectories.hpp"
#include "core/Logger.hpp"

namespace tavrin {

namespace {

// A function-local static built on first use. Entries live until a removal or resetForTesting
// erases them.
std::map<std::string, GObjectRef<WebKitNetworkSession>>& sessions() {
    static std::map<std::string, GObjectRef<WebKitNetworkSession>> map;
    return map;
}

// nullopt maps to the empty key. removeDataStoreForIdentifier refuses empty identifiers, so the
// default profile's session is never removed there.
std::string keyFor(const std::optional<std::string>& identifier) { return identifier.value_or(std::string()); }

}  // namespace

std::filesystem::path WebsiteDataStore::dataDirectory(const std::optional<std::string>& identifier) {
    if (!identifier) return AppDirectories::baseDirectory() / "WebsiteData";
    return AppDirectories::profilesDirectory() / *identifier / "WebsiteData";
}

std::filesystem::path WebsiteDataStore::cacheDirectory(const std::optional<std::string>& identifier) {
    if (!identifier) return AppDirectories::cacheDirectory() / "WebsiteData";
    return AppDirectories::cacheDirectory() / "Profiles" / *identifier / "WebsiteData";
}

WebKitNetworkSession* WebsiteDataStore::forIdentifier(const std::optional<std::string>& identifier) {
    auto& map = sessions();
    const auto key = keyFor(identifier);
    if (auto it = map.find(key); it != map.end()) return it->second.get();
    const auto data = dataDirectory(identifier);
    const auto cache = cacheDirectory(identifier);
    // Errors creating the folders are ignored; the session is made either way.
    std::error_code ignored;
    std::filesystem::create_directories(data, ignored);
    std::filesystem::create_directories(cache, ignored);
    // adopt takes over the new session's reference, so the map entry owns it and the returned raw
    // pointer is not the caller's to release.
    auto session = GObjectRef<WebKitNetworkSession>::adopt(webkit_network_session_new(data.c_str(), cache.c_str()));
    // Certificate errors are never bypassed.
    webkit_network_session_set_tls_errors_policy(session.get(), WEBKIT_TLS_ERRORS_POLICY_FAIL);
    // Cookies (the sign-in) outlive the process: each store keeps them in its own data folder.
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session.get()),
                                                 cookieFile(identifier).c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    auto* raw = session.get();
    map.emplace(key, std::move(session));
    return raw;
}

void WebsiteDataStore::removeDataStoreForIdentifier(const std::string& identifier, std::function<void(bool)> done) {
    // Identifiers name folders: only UUID characters are accepted.
    const bool wellFormed =
        !identifier.empty() && identifier.find_first_not_of("0123456789abcdefABCDEF-") == std::string::npos;
    if (!wellFormed) {
        Logger::shared().warning("[WebsiteDataStore] Refused to remove a store with a malformed identifier");
        if (done) done(false);
        return;
    }
    auto& map = sessions();
    auto found = map.find(identifier);
    if (found == map.end()) {
        // Never opened in this process: only files to remove. Opening a session now would make
        // its folders again.
        const bool removed = removeFolders(identifier);
        if (done) done(removed);
        return;
    }
    auto session = found->second;
    auto* manager = webkit_network_session_get_website_data_manager(session.get());
    struct Removal {
        std::string identifier;
        std::function<void(bool)> done;
        GObjectRef<WebKitNetworkSession> session;
    };
    // Freed in the callback. Its session reference keeps the session alive during the clear, even
    // if the map entry is dropped meanwhile, for example by resetForTesting.
    auto* removal = new Removal{identifier, std::move(done), session};
    // A timespan of 0 asks WebKit to clear data of any age.
    webkit_website_data_manager_clear(
        manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Taking ownership first frees the Removal on every path through the callback.
            std::unique_ptr<Removal> pending(static_cast<Removal*>(data));
            GError* error = nullptr;
            bool succeeded =
                webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
            if (error) {
                Logger::shared().warning(std::string("[WebsiteDataStore] Clearing website data failed: ") +
                                         error->message);
                g_error_free(error);
            }
            sessions().erase(pending->identifier);
            // The reported result is false if either the clear or the folder removal failed.
            if (!removeFolders(pending->identifier)) succeeded = false;
            if (pending->done) pending->done(succeeded);
        },
        removal);
}

bool WebsiteDataStore::removeFolders(const std::string& identifier) {
    std::error_code code;
    std::filesystem::remove_all(dataDirectory(identifier), code);
    // The result follows the data folder's removal only; the cache folder's outcome below does not
    // change it.
    bool succeeded = !code;
    // The cache side is removed from its parent. For identifier id that is the cache folder's
    // Profiles/id, while the data side removes only the WebsiteData folder under the profile's
    // folder.
    std::filesystem::remove_all(cacheDirectory(identifier).parent_path(), code);
    // The profile's own folder, when nothing but its website data was left in it.
    std::error_code ignored;
    std::filesystem::remove(dataDirectory(identifier).parent_path(), ignored);
    return succeeded;
}

std::filesystem::path WebsiteDataStore::cookieFile(const std::optional<std::string>& identifier) {
    return dataDirectory(identifier) / "cookies.sqlite";
}

void WebsiteDataStore::resetForTesting() { sessions().clear(); }

}  // namespace tavrin
