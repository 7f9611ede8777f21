/*
 * Checks that WebsiteDataStore keeps each profile's cookies, local storage and folders apart from
 * the default profile's. It also checks that removing a profile's store deletes its data and
 * folders. ProfilePage loads a second page on the same origin in a chosen profile and evaluates
 * scripts there by pumping the main loop until ScriptEvaluator answers; the PageHarness page
 * stands for the default profile. Paths are checked through dataDirectory, cacheDirectory and
 * cookieFile, and removal reports its result through a callback the tests wait on.
 */
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <fstream>
#include <iterator>

#include "PageHarness.hpp"
#include "bridge/ScriptEvaluator.hpp"
#include "bridge/WebsiteDataStore.hpp"
#include "core/AppDirectories.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {
namespace {

using json = nlohmann::json;
// A well-formed profile identifier, used as a folder name under the profiles directory.
constexpr const char* otherProfile = "3f2c9a4e-6d1b-4c8e-9a7f-1b2c3d4e5f60";

// A second page on the same origin, in the given profile's store.
struct ProfilePage {
    // Construction returns once the ready callback has fired at least twice or 30 s have passed.
    // It does not fail on a timeout, so callers check ready themselves, as the first test does.
    explicit ProfilePage(std::optional<std::string> identifier) {
        WebView description;
        description.url = FixtureServer::url("/bare.html");
        description.dataStoreIdentifier = std::move(identifier);
        description.onWebViewReady = [this](WebKitWebView*) { ++ready; };
        host = std::make_unique<WebViewHost>(std::move(description));
        runMainLoopUntil([&] { return ready > 1; }, std::chrono::seconds(30));
    }
    json eval(const std::string& script) {
        std::optional<ScriptResult> answer;
        // The answer arrives on a later loop turn. If 30 s pass with no answer, a null json is
        // returned.
        ScriptEvaluator::evaluateJavaScript(host->webView(), script, [&](ScriptResult r) { answer = r; });
        runMainLoopUntil([&] { return answer.has_value(); }, std::chrono::seconds(30));
        return answer ? answer->value : json();
    }
    int ready = 0;
    std::unique_ptr<WebViewHost> host;
};

TEST(WebsiteDataStoreTest, ProfilesKeepTheirOwnWebsiteData) {
    PageHarness page;  // the default profile
    ProfilePage other(otherProfile);
    ASSERT_GT(other.ready, 1);
    // Data written in the default profile must not be visible to the other profile, and the other
    // profile's cookie must not reach the default page.
    page.eval("document.cookie = 'signedIn=default; max-age=3600'; localStorage.setItem('who', 'default'); true");
    EXPECT_EQ(other.eval("document.cookie"), "");
    EXPECT_EQ(other.eval("localStorage.getItem('who')"), nullptr);
    other.eval("document.cookie = 'signedIn=other; max-age=3600'; true");
    EXPECT_EQ(page.eval("document.cookie"), "signedIn=default");

    // Each store lives in its own folders, and one session serves each profile.
    EXPECT_EQ(WebsiteDataStore::dataDirectory(std::nullopt), AppDirectories::baseDirectory() / "WebsiteData");
    EXPECT_EQ(WebsiteDataStore::dataDirectory(otherProfile),
              AppDirectories::profilesDirectory() / otherProfile / "WebsiteData");
    EXPECT_TRUE(std::filesystem::is_directory(WebsiteDataStore::dataDirectory(otherProfile)));
    EXPECT_TRUE(std::filesystem::is_directory(WebsiteDataStore::cacheDirectory(otherProfile)));
    // forIdentifier returns the same store for the same identifier and a different one for the
    // default profile.
    EXPECT_EQ(WebsiteDataStore::forIdentifier(otherProfile), WebsiteDataStore::forIdentifier(otherProfile));
    EXPECT_NE(WebsiteDataStore::forIdentifier(otherProfile), WebsiteDataStore::forIdentifier(std::nullopt));
}

TEST(WebsiteDataStoreTest, RemovingAProfilesStoreDeletesItsData) {
    PageHarness page;
    {
        // The scope destroys this profile's page before its store is removed.
        ProfilePage other(otherProfile);
        other.eval("document.cookie = 'signedIn=other; max-age=3600'; true");
    }
    std::optional<bool> removed;
    WebsiteDataStore::removeDataStoreForIdentifier(otherProfile, [&](bool ok) { removed = ok; });
    ASSERT_TRUE(runMainLoopUntil([&] { return removed.has_value(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(*removed);
    EXPECT_FALSE(std::filesystem::exists(WebsiteDataStore::dataDirectory(otherProfile)));
    // Removal deletes the whole profile folder, not just its WebsiteData.
    EXPECT_FALSE(std::filesystem::exists(AppDirectories::profilesDirectory() / otherProfile));
    // A new page of that profile starts signed out.
    ProfilePage fresh(otherProfile);
    EXPECT_EQ(fresh.eval("document.cookie"), "");

    ProfilePage again(otherProfile);  // the folders exist again while it lives
}

TEST(WebsiteDataStoreTest, CookiesAreKeptOnDiskPerProfile) {
    PageHarness page;
    ProfilePage other(otherProfile);
    page.eval("document.cookie = 'signedIn=default-cookie; max-age=31536000'; true");
    other.eval("document.cookie = 'signedIn=other-cookie; max-age=31536000'; true");
    // Reads the raw cookie file and searches it for the value. A file that does not exist yet
    // gives an empty string, so the lambda returns false.
    auto holds = [](const std::optional<std::string>& id, const std::string& value) {
        std::ifstream in(WebsiteDataStore::cookieFile(id), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.find(value) != std::string::npos;
    };
    // Cookies reach the disk some time after being set, so each check is polled for up to 20 s.
    EXPECT_TRUE(runMainLoopUntil([&] { return holds(std::nullopt, "default-cookie"); }, std::chrono::seconds(20)));
    EXPECT_TRUE(runMainLoopUntil([&] { return holds(otherProfile, "other-cookie"); }, std::chrono::seconds(20)));
    EXPECT_FALSE(holds(std::nullopt, "other-cookie"));
    EXPECT_FALSE(holds(otherProfile, "default-cookie"));
}

TEST(WebsiteDataStoreTest, RemovingAStoreNotOpenedInThisRunLeavesNoFolderBehind) {
    PageHarness page;
    // Written by an earlier run; the profile folder itself is already gone but for its data.
    const auto data = WebsiteDataStore::dataDirectory(otherProfile);
    std::filesystem::create_directories(data / "localstorage");
    // Written directly, with no store opened for this profile in this run.
    std::ofstream(data / "cookies.sqlite") << "earlier";
    std::filesystem::create_directories(WebsiteDataStore::cacheDirectory(otherProfile));

    std::optional<bool> removed;
    WebsiteDataStore::removeDataStoreForIdentifier(otherProfile, [&](bool ok) { removed = ok; });
    ASSERT_TRUE(runMainLoopUntil([&] { return removed.has_value(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(*removed);
    // A further 500 ms lets any work that follows the callback finish before the folders are
    // checked.
    runMainLoopFor(std::chrono::milliseconds(500));
    EXPECT_FALSE(std::filesystem::exists(AppDirectories::profilesDirectory() / otherProfile));
    // The cache directory's parent must be gone as well, not only the cache directory.
    EXPECT_FALSE(std::filesystem::exists(WebsiteDataStore::cacheDirectory(otherProfile).parent_path()));
}

TEST(WebsiteDataStoreTest, AMalformedIdentifierIsRefused) {
    PageHarness page;
    std::optional<bool> refused;
    WebsiteDataStore::removeDataStoreForIdentifier("../../etc", [&](bool ok) { refused = ok; });
    // A path-like identifier is refused synchronously: the callback has already fired with false,
    // with no main loop pumped.
    EXPECT_EQ(refused, false);
}

}  // namespace
}  // namespace tavrin::testing
