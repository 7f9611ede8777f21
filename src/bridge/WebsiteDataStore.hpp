#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace tavrin {

// The website data (cookies, sign-in, storage) and web cache of each profile: one
// WebKitNetworkSession per store identifier, made once per process. No identifier means the
// default profile: data in "WebsiteData" in the base folder, cache in the cache folder's
// "WebsiteData". Any other profile keeps both in "Profiles/<identifier>/WebsiteData". Profiles
// never share cookies. Main thread only.
class WebsiteDataStore {
public:
    // The session of a store identifier (ProfileManager::dataStoreIdentifier); not owned.
    static WebKitNetworkSession* forIdentifier(const std::optional<std::string>& identifier);

    static std::filesystem::path dataDirectory(const std::optional<std::string>& identifier);
    static std::filesystem::path cacheDirectory(const std::optional<std::string>& identifier);
    // Where the store keeps its cookies (SQLite), inside its data folder.
    static std::filesystem::path cookieFile(const std::optional<std::string>& identifier);

    // Clears all website data of a profile's store and deletes its folders (and the profile's
    // folder when nothing else is left in it); a store not opened in this process is not opened
    // for that. `done` reports success on the main thread. Matches ProfileManager's website-data
    // remover seam.
    static void removeDataStoreForIdentifier(const std::string& identifier, std::function<void(bool)> done);

    // Forgets the sessions made so far (tests that move the XDG folders between cases).
    static void resetForTesting();

private:
    static bool removeFolders(const std::string& identifier);
};

}  // namespace tavrin
