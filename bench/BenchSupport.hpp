#pragma once

// What the library benchmarks share: a throw-away home for the program's files, a large
// bookmark library, and the lines they print.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <glib.h>

#include "core/AppDirectories.hpp"
#include "core/UserDefaults.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/database/DatabaseConnection.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "storage/database/DatabaseQueue.hpp"

namespace tavrin::bench {

// A temporary home with XDG data, config and cache folders, removed again at the end.
class TemporaryHome {
public:
    TemporaryHome() {
        gchar* dir = g_dir_make_tmp("tavrin-bench-XXXXXX", nullptr);
        if (!dir) std::abort();
        path_ = dir;
        g_free(dir);
        for (const char* sub : {"data", "config", "cache"}) std::filesystem::create_directories(path_ / sub);
        setenv("XDG_DATA_HOME", (path_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (path_ / "cache").c_str(), 1);
        AppDirectories::resetForTesting();
        UserDefaults::resetStandardForTesting();
        ProfileManager::resetSharedForTesting();
        DatabaseManager::removeAllCachedForTesting();
    }
    ~TemporaryHome() {
        DatabaseManager::removeAllCachedForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One line: the title, then p50 and p99 of the times in microseconds.
inline void reportPercentiles(const char* title, std::vector<double> micros, int titleWidth = 52) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    std::printf("%-*s p50 %9.1f us   p99 %9.1f us   (n=%zu)\n", titleWidth, title, at(0.50), at(0.99), micros.size());
}

// The number after `name` on the command line (at least `minimum`), or `fallback`.
inline int intOption(int argc, char** argv, const char* name, int fallback, int minimum) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return std::max(minimum, std::atoi(argv[i + 1]));
    }
    return fallback;
}

inline double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// 10,000 bookmarks in 50 folders, every tenth of them unfiled, written in one transaction.
inline void seedBookmarkLibrary(DatabaseManager& database) {
    std::vector<std::int64_t> folders;
    for (int i = 0; i < 50; ++i) {
        BookmarkFolder folder;
        folder.name = "Folder " + std::to_string(i);
        folder.dateCreated = DatabaseDate::now();
        folders.push_back(database.bookmarkFolderRepository().create(folder));
    }
    database.bookmarkedChatRepository().dbQueue()->write([&](DatabaseConnection& db) {
        for (int i = 0; i < 10000; ++i) {
            char id[17];
            std::snprintf(id, sizeof id, "%016x", i + 1);
            BookmarkedChat chat;
            chat.conversationId = id;
            chat.title = "Conversation about topic " + std::to_string(i);
            chat.url = std::string("/app/") + id;
            chat.dateBookmarked = DatabaseDate::now();
            if (i % 10 != 0) chat.folderId = folders[static_cast<std::size_t>(i) % folders.size()];
            db.insert(chat);
        }
    });
}

}  // namespace tavrin::bench
