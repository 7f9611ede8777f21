// Times of one profile's database at each library size (1,000, 10,000 and 100,000 bookmarks in
// 50 folders by default, each run in a database of its own), with 1,000 gems with shortcut
// keys, 2,000 slash commands and 500 workspaces. The bookmark list's reads run beside their
// peer, the same query in raw SQLite on the same file (sorted, and in table order); the read
// after a change prints its ratio to the sorted peer ("x_raw_sorted", goal 1.3 or less).
//
//   database_bench [--bookmarks 1000,10000,100000] [benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <glib.h>
#include <sqlite3.h>

#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/database/DatabaseQueue.hpp"

#include "BenchSupport.hpp"

namespace {

using namespace tavrin;

int bookmarkCount = 10000;
constexpr int folderCount = 50;
constexpr int gemCount = 1000;
constexpr int slashCommandCount = 2000;
constexpr int workspaceCount = 500;

std::string profileId;
std::filesystem::path databaseFile;

// Formats n as lowercase hex, zero-padded to width, so hexId(255, 4) gives "00ff"; the 24-byte
// buffer holds the widest use here, 16 digits plus the terminator.
std::string hexId(int n, int width) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*x", width, n);
    return buffer;
}

// Each call asks DatabaseManager::forProfile for the current profileId; BM_OpenAndCheckSchema
// calls removeCached before it so that call does the opening.
std::shared_ptr<DatabaseManager> manager() { return DatabaseManager::forProfile(profileId); }

std::vector<ScrapedGem> storedGems() {
    std::vector<ScrapedGem> gems;
    // Titles follow i * 7919 mod 1000, which visits 0 to 999 once each since 7919 shares no factor
    // with 1000, so titles are distinct and out of id order: i = 1 gives 919, "Gem 0397".
    // BM_GemMerge starts from this same list.
    for (int i = 0; i < gemCount; ++i) gems.push_back({hexId(i, 12), "Gem " + hexId(i * 7919 % gemCount, 4)});
    return gems;
}

void fill() {
    auto db = manager();
    // Folders, bookmarks, slash commands and workspaces all go in through this one write.
    db->dbQueue()->write([](DatabaseConnection& connection) {
        const auto now = DatabaseDate::now();
        for (int f = 0; f < folderCount; ++f) {
            // Colors cycle over the first nine entries of allFolderColors.
            connection.insert(BookmarkFolder{std::nullopt, "Folder " + std::to_string(f), now,
                                             std::string(rawValue(allFolderColors[f % 9]))});
        }
        // The first ten bookmarks get shortcuts "0" to "9" and every thousandth is pinned; the
        // folder is none when i % 51 == 50, else folder id i % 50 + 1, so i = 50 has none and i =
        // 51 goes to 2. Titles use the 7919 stride as the gems do.
        for (int i = 0; i < bookmarkCount; ++i) {
            const auto id = hexId(i, 16);
            connection.insert(BookmarkedChat{
                std::nullopt, id, "Conversation " + hexId(i * 7919 % bookmarkCount, 5), "/app/" + id,
                i < 10 ? std::optional<std::string>(std::to_string(i)) : std::nullopt, now, i % 1000 == 0,
                i % (folderCount + 1) == folderCount ? std::nullopt
                                                     : std::optional<std::int64_t>(i % folderCount + 1)});
        }
        // Every fourth command sits in one of 20 folders: i = 0 gives "folder0/command0", i = 20
        // gives "folder0/command20", i = 1 gives "command1".
        for (int i = 0; i < slashCommandCount; ++i) {
            const auto name =
                (i % 4 == 0 ? "folder" + std::to_string(i % 20) + "/" : std::string()) + "command" + std::to_string(i);
            connection.insert(SlashCommand{std::nullopt, name, name + ".txt"});
        }
        for (int i = 0; i < workspaceCount; ++i) {
            // Each workspace holds two conversation links and one gem link; the last field is true
            // for every hundredth.
            connection.insert(Workspace{
                std::nullopt,
                "Workspace " + std::to_string(i),
                {"https://gemini.google.com/app/" + hexId(i, 16), "https://gemini.google.com/app/" + hexId(i + 1, 16),
                 "https://gemini.google.com/gem/" + hexId(i, 12)},
                i % 100 == 0});
        }
    });
    const auto& gems = db->gemRepository();
    // The gems go through the gem repository's own sync on its queue, after the first write has
    // finished.
    gems.dbQueue()->write([&](DatabaseConnection& connection) { gems.sync(connection, storedGems()); });
    db->dbQueue()->write([](DatabaseConnection& connection) {
        // The shortcut ids repeat storedGems' hexId(i, 12), one per gem, with keys only on the
        // first ten.
        for (int i = 0; i < gemCount; ++i) {
            connection.insert(GemShortcut{std::nullopt, hexId(i, 12),
                                          i < 10 ? std::optional<std::string>(std::to_string(i)) : std::nullopt});
        }
        // Pins the gems whose position is a multiple of 250.
        connection.execute("UPDATE gem SET is_pinned = 1 WHERE position % 250 = 0");
    });
}

void BM_OpenAndCheckSchema(benchmark::State& state) {
    // Dropping the cached manager on each turn makes every manager() call below do the opening and
    // the schema check.
    for (auto _ : state) {
        DatabaseManager::removeCached(profileId);
        benchmark::DoNotOptimize(manager());
    }
}
BENCHMARK(BM_OpenAndCheckSchema)->Unit(benchmark::kMillisecond);

// The manager is fetched once, outside the timed loop; rows reports the size of the last result.
template <typename List>
void listBenchmark(benchmark::State& state, List list) {
    auto db = manager();
    std::size_t count = 0;
    for (auto _ : state) {
        auto result = list(*db);
        count = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = static_cast<double>(count);
}

// Defines a benchmark whose lambda captures nothing and gets the manager as db, and registers it
// with millisecond units.
#define TAVRIN_LIST_BENCHMARK(name, expression)                                     \
    void name(benchmark::State& state) {                                            \
        listBenchmark(state, [](const DatabaseManager& db) { return expression; }); \
    }                                                                               \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)

// The peer: every bookmark row in raw SQLite on the same file, each column read once, no copies.
void rawBookmarks(benchmark::State& state, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databaseFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the database file");
        sqlite3_close(db);
        return;
    }
    // The statement is prepared once, outside the loop, so the timed part is the stepping and the
    // column reads.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::size_t rows = 0;
    for (auto _ : state) {
        // Reset on each turn so the rows counter reports one pass, not the sum over iterations.
        rows = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // Text columns are read as text with their byte counts; every other column is read
                // as a 64-bit integer.
                if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                } else {
                    benchmark::DoNotOptimize(sqlite3_column_int64(statement, column));
                }
            }
            ++rows;
        }
        // Rewinds the statement so the next iteration runs the query again from its first row.
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = static_cast<double>(rows);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
void BM_BookmarkRawSqliteSorted(benchmark::State& state) {
    rawBookmarks(state, "SELECT * FROM bookmarked_chat ORDER BY title");
}
BENCHMARK(BM_BookmarkRawSqliteSorted)->Unit(benchmark::kMillisecond);
void BM_BookmarkRawSqliteTableOrder(benchmark::State& state) { rawBookmarks(state, "SELECT * FROM bookmarked_chat"); }
BENCHMARK(BM_BookmarkRawSqliteTableOrder)->Unit(benchmark::kMillisecond);

// The sorted list after a change of the database: read from the file again.
void BM_BookmarkSortedAfterAChange(benchmark::State& state) {
    auto db = manager();
    // The raw sorted read of the same file, taken once before the loop as the divisor for
    // x_raw_sorted.
    const double peer = bench::rawSortedBookmarkRead(databaseFile, 5);
    // A change comes to a program that has read the list before (the list it replaces).
    auto previous = db->bookmarkedChatRepository().sortedWithShortcuts();
    // Released at once: only the earlier read matters, not holding the list.
    previous.reset();
    std::size_t count = 0;
    std::vector<double> times;
    for (auto _ : state) {
        // The write is kept out of the timing; it sets is_pinned to its own value, so row 1 keeps
        // every value and only the read that follows counts.
        state.PauseTiming();
        db->dbQueue()->write([](DatabaseConnection& connection) {
            connection.execute("UPDATE bookmarked_chat SET is_pinned = is_pinned WHERE id = 1");
        });
        state.ResumeTiming();
        // Timed by hand as well, so the median of these reads can be set against the peer's
        // median.
        const auto start = std::chrono::steady_clock::now();
        auto list = db->bookmarkedChatRepository().sortedWithShortcuts();
        times.push_back(bench::millisecondsSince(start));
        count = list->size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = static_cast<double>(count);
    // Median against median: one slow turn of a busy machine moves neither.
    if (peer > 0 && !times.empty()) state.counters["x_raw_sorted"] = bench::median(times) / peer;
}
BENCHMARK(BM_BookmarkSortedAfterAChange)->Unit(benchmark::kMillisecond);
// What the bookmark views read when nothing changed since the last read: the kept list.
void BM_BookmarkSortedKept(benchmark::State& state) {
    auto db = manager();
    std::size_t count = 0;
    for (auto _ : state) {
        auto list = db->bookmarkedChatRepository().sortedWithShortcuts();
        count = list->size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = static_cast<double>(count);
}
BENCHMARK(BM_BookmarkSortedKept)->Unit(benchmark::kMillisecond);
// The same with a copy for the caller.
TAVRIN_LIST_BENCHMARK(BM_BookmarkFetchAllWithShortcuts, db.bookmarkedChatRepository().fetchAllWithShortcuts());
TAVRIN_LIST_BENCHMARK(BM_BookmarkFetchAll, db.bookmarkedChatRepository().fetchAll());
TAVRIN_LIST_BENCHMARK(BM_BookmarkFolderFetchAll, db.bookmarkFolderRepository().fetchAll());
TAVRIN_LIST_BENCHMARK(BM_GemFetchAll, db.gemRepository().fetchAll());
TAVRIN_LIST_BENCHMARK(BM_GemFetchAllWithShortcuts, db.gemRepository().fetchAllWithShortcuts());
TAVRIN_LIST_BENCHMARK(BM_GemShortcutFetchAll, db.gemShortcutRepository().fetchAll());
TAVRIN_LIST_BENCHMARK(BM_SlashCommandFetchAll, db.slashCommandRepository().fetchAll());
TAVRIN_LIST_BENCHMARK(BM_WorkspaceFetchAll, db.workspaceRepository().fetchAll());
TAVRIN_LIST_BENCHMARK(BM_BookmarkMenuSelection, db.bookmarkedChatRepository().fetchMenuSelection(5));
TAVRIN_LIST_BENCHMARK(BM_GemMenuSelection, db.gemRepository().fetchMenuSelection(5));
TAVRIN_LIST_BENCHMARK(BM_WorkspaceMenuSelection, db.workspaceRepository().fetchMenuSelection(5));

// Thrown out of the write closure so the merge's changes are rolled back; it carries nothing.
struct KeepUnchanged {};

// 1,000 scraped gems into 1,000 stored ones, 100 of them renamed; each run is rolled back so
// every iteration merges into the same table.
void BM_GemMerge(benchmark::State& state) {
    auto db = manager();
    auto scraped = storedGems();
    // Every tenth gem, i = 0, 10, ..., 990, gets a new title: 100 renamed of 1,000.
    for (int i = 0; i < gemCount; i += 10) scraped[static_cast<std::size_t>(i)].title += " (renamed)";
    const auto& gems = db->gemRepository();
    for (auto _ : state) {
        try {
            gems.dbQueue()->write([&](DatabaseConnection& connection) {
                gems.sync(connection, scraped);
                // Leaving the closure by the exception discards the sync; the empty catch below
                // swallows only this type.
                throw KeepUnchanged{};
            });
        } catch (const KeepUnchanged&) {
        }
    }
}
BENCHMARK(BM_GemMerge)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const auto sizes = bench::sizesOption(argc, argv, "--bookmarks", {1000, 10000, 100000});
    // Removed before benchmark::Initialize so the library does not report it as unrecognized.
    bench::dropOption(argc, argv, "--bookmarks");
    // With two or more sizes this process only starts one child per size, each given --bookmarks
    // with one size and the remaining arguments, and fails if any child fails to run or exits
    // badly.
    if (sizes.size() > 1) {
        // One process per size: the benchmark library runs its list once per process.
        int failed = 0;
        for (const int size : sizes) {
            std::vector<std::string> arguments = {argv[0], "--bookmarks", std::to_string(size)};
            for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
            std::vector<char*> pointers;
            for (auto& argument : arguments) pointers.push_back(argument.data());
            pointers.push_back(nullptr);
            int status = 0;
            // Flushes first so this process's buffered output comes before the child's, which
            // writes to the same stdout.
            std::fflush(stdout);
            if (!g_spawn_sync(nullptr, pointers.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr,
                              &status, nullptr) ||
                !g_spawn_check_wait_status(status, nullptr)) {
                ++failed;
            }
        }
        return failed == 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Past the branch above there is only one size, so this runs once.
    for (const int size : sizes) {
        bookmarkCount = size;
        std::printf("== %d bookmarks in %d folders\n", size, folderCount);
        std::fflush(stdout);
        // A fresh temporary home per size; the XDG variables must point into it before the resets
        // below, which make the singletons and caches start over in the new directories.
        gchar* dir = g_dir_make_tmp("tavrin-bench-XXXXXX", nullptr);
        if (!dir) return 1;
        const std::filesystem::path root = dir;
        g_free(dir);
        for (const char* sub : {"data", "config", "cache"}) std::filesystem::create_directories(root / sub);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        AppDirectories::resetForTesting();
        UserDefaults::resetStandardForTesting();
        ProfileManager::resetSharedForTesting();
        DatabaseManager::removeAllCachedForTesting();

        // The default profile's id must be set before fill(), since manager() opens by it.
        profileId = ProfileManager::shared().defaultProfile().id;
        fill();
        // Finds the profile's file by name anywhere under the temporary home; with more than one
        // match the last one found wins.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().filename() == "db.sqlite") databaseFile = entry.path();
        }
        benchmark::RunSpecifiedBenchmarks();

        // Cached managers are dropped before the directory under them is deleted; errors from the
        // removal are ignored.
        DatabaseManager::removeAllCachedForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    benchmark::Shutdown();
    return 0;
}
