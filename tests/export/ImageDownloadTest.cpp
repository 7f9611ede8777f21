/*
 * Checks ImageDownloadManager with SoupImageFetcher against a local FixtureServer: which answers
 * are saved as local image files, and which are dropped and counted as failures. It also covers
 * the default policy of HTTPS to public addresses only, the cap on the whole export, how a file
 * extension is chosen, and the per-image and whole-phase deadlines. The download helper puts each
 * address in its own message, creates an export folder through the manager, starts downloadImages,
 * and runs the main loop until the completion callback has stored the kept messages and the
 * failure count. Tests that need the local server allow its origin through publicHttpsOr.
 */
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <filesystem>

#include "export/ImageDownloadManager.hpp"
#include "platform/net/SoupImageFetcher.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ImageDownloadTest : public ::testing::Test {
protected:
    // Downloads the images of one message per address; the messages that come back.
    std::vector<ConversationMessage> download(ImageDownloadManager& manager, const std::vector<std::string>& urls) {
        std::vector<ConversationMessage> messages;
        for (const auto& url : urls) messages.push_back({"m", "bot", std::vector<MessageImage>{{url, "alt", {}}}, ""});
        // Kept in the member so TearDown can remove it. Each call overwrites it, so a test that
        // downloads more than once removes the earlier folder itself, as the deadline test does
        // per case.
        folder = manager.createExportFolder();
        std::optional<std::vector<ConversationMessage>> result;
        manager.downloadImages(messages, folder, [&](std::vector<ConversationMessage> kept, int failed) {
            result = std::move(kept);
            failedCount = failed;
        });
        // If the callback never fires within 30 s, this fails and an empty vector is returned, so
        // the callers' size checks fail too.
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return result.has_value(); }, 30s));
        return result.value_or(std::vector<ConversationMessage>{});
    }
    void TearDown() override { ImageDownloadManager::removeExportFolder(folder); }

    testing::FixtureServer server;
    fs::path folder;
    // Stays -1 until the callback runs, which tells "never called" apart from "no failures".
    int failedCount = -1;
};

TEST_F(ImageDownloadTest, KeepsGoodImagesAndLeavesOutEveryUnusableAnswer) {
    server.addPage("/export/page.html", "<p>not an image</p>");
    server.addPage("/export/typeless", "PNG?", "");
    // A redirect to another address on this machine, over HTTPS as the policy wants.
    server.addRedirect("/export/redirect.png",
                       "https://127.0.0.1:" + std::to_string(server.port()) + "/export/red.png");
    // Plain HTTP: rejected even though the target is on the fixture server.
    server.addRedirect("/export/redirect-http.png",
                       "http://localhost:" + std::to_string(server.port()) + "/export/red.png");
    // The target is the fixture's own base address, so the hop is followed and blue.png is kept.
    server.addRedirect("/export/hop.png", testing::FixtureServer::url("/export/blue.png"));
    auto fetcher = std::make_shared<SoupImageFetcher>(SoupImageFetcher::publicHttpsOr(testing::FixtureServer::url("")));
    // 100 KiB per image. large.png is refused for its size, and its request count of 1 below shows
    // it is not retried.
    ImageDownloadManager manager(fetcher, 100 * 1024);

    auto messages = download(manager, {
                                          testing::FixtureServer::url("/export/red.png"),
                                          testing::FixtureServer::url("/export/missing.png"),
                                          testing::FixtureServer::url("/export/page.html"),
                                          testing::FixtureServer::url("/export/large.png"),
                                          testing::FixtureServer::url("/export/redirect.png"),
                                          testing::FixtureServer::url("/export/redirect-http.png"),
                                          testing::FixtureServer::url("/export/hop.png"),
                                          "not an address",
                                      });
    // Every message comes back in order. A failed image removes the message's image list but keeps
    // the message.
    ASSERT_EQ(messages.size(), 8u);
    ASSERT_TRUE(messages[0].images);
    const auto& red = (*messages[0].images)[0];
    EXPECT_EQ(red.alt, "alt");
    ASSERT_TRUE(red.localPath);
    EXPECT_EQ(fs::path(*red.localPath).parent_path(), folder);
    EXPECT_EQ(fs::path(*red.localPath).extension(), ".png");
    // The saved file holds exactly the bytes served from the fixture root.
    EXPECT_EQ(fs::file_size(*red.localPath), fs::file_size(testing::FixtureServer::defaultRoot() / "export/red.png"));
    for (int i : {1, 2, 3, 4, 5, 7})
        EXPECT_FALSE(messages[i].images) << i;  // 404, HTML, too large, loopback, http, junk
    ASSERT_TRUE(messages[6].images);            // a redirect within the allowed origin is followed
    // Messages 1, 2, 3, 4, 5 and 7 failed, which makes 6.
    EXPECT_EQ(failedCount, 6);
    EXPECT_EQ(server.requestCount("/export/large.png"), 1);
    // Only red.png and the hop's blue.png were written into the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    // The export folder is readable only by its owner (0700).
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(ImageDownloadTest, TheProgramsPolicyFetchesHttpsToPublicAddressesOnly) {
    // The default fetcher has no allowance for the fixture's origin.
    ImageDownloadManager manager(std::make_shared<SoupImageFetcher>());
    auto messages = download(manager, {testing::FixtureServer::url("/export/red.png"),
                                       "https://127.0.0.1:" + std::to_string(server.port()) + "/export/red.png"});
    EXPECT_FALSE(messages[0].images);
    EXPECT_FALSE(messages[1].images);
    EXPECT_EQ(failedCount, 2);
    // Zero requests shows that both addresses were refused before any connection was made.
    EXPECT_EQ(server.requestCount("/export/red.png"), 0);  // nothing was sent to either

    struct Case {
        const char* address;
        bool isPublic;
    };
    // Public addresses pass; private, loopback, link-local (including the cloud metadata address),
    // shared carrier-grade, unspecified, unique-local, IPv4-mapped loopback and multicast
    // addresses are refused.
    for (const auto& c : std::initializer_list<Case>{{"8.8.8.8", true},
                                                     {"2a00:1450::1", true},
                                                     {"127.0.0.1", false},
                                                     {"10.1.2.3", false},
                                                     {"172.20.0.1", false},
                                                     {"192.168.1.1", false},
                                                     {"169.254.169.254", false},
                                                     {"100.64.0.1", false},
                                                     {"0.0.0.0", false},
                                                     {"::1", false},
                                                     {"fe80::1", false},
                                                     {"fd00::1", false},
                                                     {"::ffff:127.0.0.1", false},
                                                     {"224.0.0.1", false}}) {
        // Returns a new reference, or NULL if the text does not parse; each address is released
        // after its check.
        GInetAddress* address = g_inet_address_new_from_string(c.address);
        ASSERT_NE(address, nullptr) << c.address;
        EXPECT_EQ(SoupImageFetcher::isPublicAddress(address), c.isPublic) << c.address;
        g_object_unref(address);
    }
}

TEST_F(ImageDownloadTest, TheExportAsAWholeIsCapped) {
    auto fetcher = std::make_shared<SoupImageFetcher>(SoupImageFetcher::publicHttpsOr(testing::FixtureServer::url("")));
    // Two 100-byte images would total 200 bytes, more than the 150 allowed. So blue.png and the
    // repeated red.png are refused, and a repeated address is counted again rather than reused.
    ImageDownloadManager manager(fetcher, 1024, 150);  // room for one 100-byte image only
    auto messages = download(
        manager, {testing::FixtureServer::url("/export/red.png"), testing::FixtureServer::url("/export/blue.png"),
                  testing::FixtureServer::url("/export/red.png")});
    EXPECT_TRUE(messages[0].images);
    EXPECT_FALSE(messages[1].images);
    EXPECT_FALSE(messages[2].images);
    EXPECT_EQ(failedCount, 2);
}

TEST(ImageExtensionTest, ComesFromTheAddressThenTheType) {
    // The last path segment's extension wins over the content type; it is lower-cased and the
    // query is ignored.
    EXPECT_EQ(ImageDownloadManager::fileExtensionForImage("https://h/a/PHOTO.PNG?x=1", "image/jpeg"), "png");
    EXPECT_EQ(ImageDownloadManager::fileExtensionForImage("https://h/a.jpeg", std::nullopt), "jpeg");
    EXPECT_EQ(ImageDownloadManager::fileExtensionForImage("https://h/image", std::string("image/webp")), "webp");
    // A type without a known extension falls back to jpg.
    EXPECT_EQ(ImageDownloadManager::fileExtensionForImage("https://h/image", std::string("image/avif")), "jpg");
    // A dot in the host does not count, because only the path segment "image" is read, and it has
    // no extension.
    EXPECT_EQ(ImageDownloadManager::fileExtensionForImage("https://h.png/image", std::nullopt), "jpg");
}

// A server that sends a byte now and then never holds the export: each image has a deadline,
// and so has the whole download phase; what runs past them is left out and counted.
TEST_F(ImageDownloadTest, SlowServersAreCutOffByTheImageAndThePhaseDeadlines) {
    server.addTrickle("/export/slow-1.png", 100);
    server.addTrickle("/export/slow-2.png", 100);
    server.addTrickle("/export/slow-3.png", 100);
    server.addTrickle("/export/slow-4.png", 100);
    auto fetcher = std::make_shared<SoupImageFetcher>(SoupImageFetcher::publicHttpsOr(testing::FixtureServer::url("")));
    struct Case {
        const char* name;
        // The first duration is the per-image limit and the second the limit for the whole phase.
        ImageDownloadManager::Deadlines deadlines;
        std::vector<std::string> paths;
        std::vector<bool> kept;
        int failed;
        // The slow images that were asked for at all (the phase's deadline stops the others).
        int slowRequests;
    };
    const Case cases[] = {
        {"each image", {1s, 60s}, {"/export/slow-1.png", "/export/red.png", "/export/slow-2.png"}, {false, true, false},
         2, 2},
        {"the whole phase",
         {2s, 3s},
         {"/export/slow-1.png", "/export/slow-2.png", "/export/slow-3.png", "/export/slow-4.png"},
         {false, false, false, false},
         4,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDownloadManager manager(fetcher, 100 * 1024, 200 * 1024, c.deadlines);
        int before = 0;
        // requestCount is cumulative over the server's lifetime, so the count before this case is
        // subtracted from the count after it.
        for (int n = 1; n <= 4; ++n) before += server.requestCount("/export/slow-" + std::to_string(n) + ".png");
        std::vector<std::string> urls;
        for (const auto& path : c.paths) urls.push_back(testing::FixtureServer::url(path));
        const auto start = std::chrono::steady_clock::now();
        auto messages = download(manager, urls);
        ASSERT_EQ(messages.size(), c.paths.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(messages[i].images.has_value(), c.kept[i]) << i;
        EXPECT_EQ(failedCount, c.failed);
        int slow = -before;
        for (int n = 1; n <= 4; ++n) slow += server.requestCount("/export/slow-" + std::to_string(n) + ".png");
        EXPECT_EQ(slow, c.slowRequests);
        // Well before the per-read limits of the network library could have ended it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 25s);
        // Removed per case, since TearDown only removes the folder of the last download.
        ImageDownloadManager::removeExportFolder(folder);
    }
}

}  // namespace
}  // namespace tavrin
