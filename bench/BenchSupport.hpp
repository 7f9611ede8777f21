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
#include <sqlite3.h>
#include <unistd.h>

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

// The library sizes after `name` on the command line ("1000,10000,100000"), or `fallback`.
// Cost that grows with the library shows when the same figures are printed at each size.
inline std::vector<int> sizesOption(int argc, char** argv, const char* name, std::vector<int> fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) != 0) continue;
        std::vector<int> sizes;
        for (const char* part = argv[i + 1]; *part;) {
            char* end = nullptr;
            const long value = std::strtol(part, &end, 10);
            if (end == part) break;
            if (value > 0) sizes.push_back(static_cast<int>(value));
            part = *end == ',' ? end + 1 : end;
        }
        if (!sizes.empty()) return sizes;
    }
    return fallback;
}

// Removes `name` and its value from the command line (for programs that pass the rest on).
inline void dropOption(int& argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) != 0) continue;
        for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        return;
    }
}

// The memory the process holds now (resident set), in megabytes.
inline double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// `count` bookmarks in 50 folders, every tenth of them unfiled, written in one transaction.
// Titles are made in an order unlike their sorted one, so every read has sorting to do.
inline void seedBookmarkLibrary(DatabaseManager& database, int count = 10000) {
    std::vector<std::int64_t> folders;
    for (int i = 0; i < 50; ++i) {
        BookmarkFolder folder;
        folder.name = "Folder " + std::to_string(i);
        folder.dateCreated = DatabaseDate::now();
        folders.push_back(database.bookmarkFolderRepository().create(folder));
    }
    database.bookmarkedChatRepository().dbQueue()->write([&](DatabaseConnection& db) {
        for (int i = 0; i < count; ++i) {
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

// The middle one of `values` (0 for none).
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The peer of the bookmark lists: the sorted bookmarks in raw SQLite on the same file, every
// column of every row read once, no copies. Milliseconds, the median of `runs` (the first
// run, which warms the file's pages, is not counted).
inline double rawSortedBookmarkRead(const std::filesystem::path& file, int runs = 3) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM bookmarked_chat ORDER BY title", -1, &statement, nullptr);
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
                } else {
                    bytes += static_cast<std::size_t>(sqlite3_column_int64(statement, column) & 1);
                }
            }
        }
        sqlite3_reset(statement);
        const double elapsed = millisecondsSince(start);
        if (bytes > 0 && run > 0) times.push_back(elapsed);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return times.empty() ? -1 : median(times);
}

}  // namespace tavrin::bench
