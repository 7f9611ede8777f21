/*
 * Test fixture that gives each test the default profile's database from the shared profiles, with
 * no web page, plus helpers that seed gems and bookmarks and read back toast titles. SetUp clears
 * captured log lines and then opens the database. TearDown drops the fixture's own reference
 * before calling removeAllCachedForTesting.
 */
#include "LibraryFixture.hpp"

#include <chrono>

#include "support/LogCapture.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {

void LibraryFixture::SetUp() {
    LogCapture::clear();
    database = DatabaseManager::forProfile(testing::sharedProfiles(), testing::sharedProfiles().defaultProfile().id);
}

void LibraryFixture::TearDown() {
    database.reset();
    DatabaseManager::removeAllCachedForTesting();
}

void LibraryFixture::addGem(const std::string& gemId, const std::string& title, const std::string& key) {
    const auto& gems = database->gemRepository();
    // The gem is written inside a write block on the repository's own database queue, with sync
    // given a one-element list.
    gems.dbQueue()->write([&](DatabaseConnection& db) { gems.sync(db, {ScrapedGem{gemId, title}}); });
    // An empty key stores no shortcut, so the gem is left unassigned.
    if (!key.empty()) database->gemShortcutRepository().setShortcut(gemId, key);
}

void LibraryFixture::addBookmark(const std::string& conversationId, const std::string& title, const std::string& key) {
    BookmarkedChat chat;
    chat.conversationId = conversationId;
    chat.title = title;
    // The URL is the conversation id under "/app/", e.g. "abc" gives "/app/abc".
    chat.url = "/app/" + conversationId;
    if (!key.empty()) chat.shortcutKey = key;
    chat.dateBookmarked = DatabaseDate::now();
    database->bookmarkedChatRepository().insert(chat);
}

std::vector<std::string> LibraryFixture::toastTitles() const {
    std::vector<std::string> titles;
    for (const auto& toast : toasts->toasts()) titles.push_back(toast.title);
    return titles;
}

bool LibraryFixture::waitFor(const std::function<bool()>& done) {
    // Runs the main loop until done returns true or 30 seconds pass.
    return runMainLoopUntil(done, std::chrono::seconds(30));
}

}  // namespace tavrin::testing
