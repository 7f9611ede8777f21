// The command palette over a library of each size given (1,000, 5,000 and 25,000 each of gems,
// bookmarks, recent conversations and slash commands by default; each size in a home of its
// own). Prints the time to open the palette (index the command files, read the library, sort
// and prepare the entries) beside its peer, the raw SQLite read of the same gems and bookmarks
// sorted by title, and the time to filter per keystroke, for typing sequences in each search
// mode; then each figure's growth against the smallest size. Our goals: open under 50 ms at
// 5,000 each, filtering p99 under 2 ms.
//
//   command_palette_bench [--per-kind 1000,5000,25000] [--iterations N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glib.h>
#include <sqlite3.h>

#include "commands/CommandPaletteViewModel.hpp"
#include "commands/RecentConversations.hpp"
#include "core/UserDefaults.hpp"
#include "core/AppDirectories.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/ScrapedGem.hpp"
#include "storage/database/DatabaseQueue.hpp"

#include "BenchSupport.hpp"

namespace {

using namespace tavrin;
using Clock = std::chrono::steady_clock;

int perKind = 5000;

// The peer of the palette's open: the gems and the bookmarks in raw SQLite on the same file,
// sorted by title, every column read once, no copies. Milliseconds, the median of five runs.
double rawLibraryRead(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    std::vector<double> times;
    for (int run = 0; run <= 5; ++run) {
        const auto start = Clock::now();
        std::size_t bytes = 0;
        for (const char* sql : {"SELECT * FROM gem ORDER BY title", "SELECT * FROM bookmarked_chat ORDER BY title"}) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
                }
            }
            sqlite3_finalize(statement);
        }
        if (run > 0 && bytes > 0) times.push_back(bench::millisecondsSince(start));
    }
    sqlite3_close(db);
    return times.empty() ? -1 : bench::median(times);
}

struct Figures {
    int perKind = 0;
    double peer = 0;
    double open = 0;
    double typing = 0;
};

const char* words[] = {"Project", "travel", "Recipe", "code review", "Quarterly", "essay", "Écoles", "straße"};

std::string title(const char* kind, int i) {
    return std::string(words[i % 8]) + " " + kind + " " + std::to_string(i) + " " + words[(i / 8) % 8];
}

class ListedConversations : public RecentConversations {
public:
    // The page answers later, after the palette is on screen.
    void refresh(std::function<void()> done) override { pending = std::move(done); }
    std::function<void()> pending;
    std::vector<ChatConversation> conversations() const override { return list; }
    std::vector<ChatConversation> list;
};

void fill(const std::shared_ptr<DatabaseManager>& database) {
    std::vector<ScrapedGem> gems;
    for (int i = 0; i < perKind; ++i) {
        char id[13];
        std::snprintf(id, sizeof id, "%012x", i + 1);
        gems.push_back({id, title("gem", i)});
    }
    auto& gemRepository = database->gemRepository();
    gemRepository.dbQueue()->write([&](DatabaseConnection& db) {
        gemRepository.sync(db, gems);
        for (int i = 0; i < perKind; ++i) {
            BookmarkedChat chat;
            char id[17];
            std::snprintf(id, sizeof id, "%016x", i + 1);
            chat.conversationId = id;
            chat.title = title("chat", i);
            chat.url = std::string("/app/") + id;
            db.insert(chat);
        }
    });
    const auto root = AppDirectories::slashCommandsDirectory();
    for (int i = 0; i < perKind; ++i) {
        std::string name =
            std::string(i % 3 == 0 ? "folder" + std::to_string(i % 40) + "/" : "") + "command-" + std::to_string(i);
        const auto path = root / (name + ".txt");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "Prompt text number " << i;
    }
}

Figures measure(int iterations) {
    Figures figures;
    figures.perKind = perKind;
    const bench::TemporaryHome home;
    {
        auto database = tavrin::testing::activeProfileDatabase();
        fill(database);
        auto conversations = std::make_shared<ListedConversations>();
        for (int i = 0; i < perKind; ++i) {
            conversations->list.push_back(
                {"c" + std::to_string(i), title("conversation", i), "/app/" + std::to_string(i), i < 10});
        }

        // The first opening indexes the 5,000 command files; later ones find nothing new.
        std::vector<double> opens;
        std::unique_ptr<CommandPaletteViewModel> model;
        for (int i = 0; i < std::max(3, iterations / 5); ++i) {
            model.reset();
            const auto start = Clock::now();
            model = std::make_unique<CommandPaletteViewModel>(database, conversations);
            model->refreshPalette();
            const auto elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();

            if (i == 0) {
                std::printf("%zu entries; first opening (indexing the files) %.1f ms\n", model->commandCount(),
                            elapsed / 1000.0);
            } else {
                opens.push_back(elapsed);
            }
        }
        bench::reportPercentiles("opening the palette", opens);
        figures.open = bench::median(opens) / 1000.0;
        figures.peer = rawLibraryRead(database->dbQueue()->path());
        std::printf("%-52s %.2f ms; the palette's open x%.2f the peer\n",
                    "raw SQLite, the gems and bookmarks sorted (peer)", figures.peer, figures.open / figures.peer);
        std::vector<double> loads;
        for (int i = 0; i < std::max(3, iterations / 5); ++i) {
            const auto start = Clock::now();
            model->loadCommands();
            loads.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        bench::reportPercentiles("of which one load of the library", loads);
        struct Case {
            const char* title;
            std::vector<std::string> typed;
        };
        const Case cases[] = {
            {"typing a word (\"project\")", {"p", "pr", "pro", "proj", "proje", "projec", "project"}},
            {"typing letters outside ASCII (\"écoles\")", {"é", "éc", "éco", "écol", "écoles"}},
            {"a query that matches nothing", {"z", "zq", "zqx", "zqxj"}},
            {"slash mode (\"/folder3\")", {"/", "/f", "/fo", "/folder", "/folder3"}},
            {"aliases (\"b\", \"b12\", \"h\", \"h3\")", {"b", "b1", "b12", "h", "h3"}},
            {"clearing the field", {"project", ""}},
        };
        for (const auto& c : cases) {
            std::vector<double> times;
            for (int i = 0; i < iterations; ++i) {
                for (const auto& query : c.typed) {
                    const auto start = Clock::now();
                    model->setSearchQuery(query);
                    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                }
                model->setSearchQuery("\x01");  // the next round starts from another text
            }
            if (c.title == cases[0].title) figures.typing = bench::median(times);
            bench::reportPercentiles(c.title, times);
        }
    }
    return figures;
}

}  // namespace

// Runs this program again for one size and passes its lines on; its figures come back on a
// line of their own. Each size in a process of its own: what one size left in the heap does
// not weigh on the next.
bool measureInOwnProcess(const char* program, int size, int iterations, Figures& figures) {
    const std::string sizeText = std::to_string(size);
    const std::string iterationsText = std::to_string(iterations);
    std::vector<char*> arguments = {const_cast<char*>(program), const_cast<char*>("--per-kind"),
                                    const_cast<char*>(sizeText.c_str()), const_cast<char*>("--iterations"),
                                    const_cast<char*>(iterationsText.c_str()), const_cast<char*>("--figures"),
                                    nullptr};
    gchar* output = nullptr;
    int status = 0;
    std::fflush(stdout);
    const bool ran = g_spawn_sync(nullptr, arguments.data(), nullptr, G_SPAWN_CHILD_INHERITS_STDIN, nullptr, nullptr,
                                  &output, nullptr, &status, nullptr) &&
                     g_spawn_check_wait_status(status, nullptr);
    bool found = false;
    for (const char* line = output ? output : ""; *line;) {
        const char* end = std::strchr(line, '\n');
        const std::string text(line, end ? static_cast<std::size_t>(end - line) : std::strlen(line));
        if (std::sscanf(text.c_str(), "@figures %d %lf %lf %lf", &figures.perKind, &figures.peer, &figures.open,
                        &figures.typing) == 4) {
            found = true;
        } else {
            std::printf("%s\n", text.c_str());
        }
        line = end ? end + 1 : line + text.size();
    }
    g_free(output);
    return ran && found;
}

int main(int argc, char** argv) {
    const int iterations = bench::intOption(argc, argv, "--iterations", 50, 2);
    const auto sizes = bench::sizesOption(argc, argv, "--per-kind", {1000, 5000, 25000});
    const bool figuresOnly = std::any_of(argv + 1, argv + argc, [](const char* a) { return !std::strcmp(a, "--figures"); });
    if (sizes.size() == 1) {
        perKind = sizes.front();
        std::printf("== %d each of gems, bookmarks, recent conversations and slash commands\n", perKind);
        const auto f = measure(iterations);
        if (figuresOnly) std::printf("@figures %d %f %f %f\n", f.perKind, f.peer, f.open, f.typing);
        return 0;
    }
    std::vector<Figures> all;
    for (const int size : sizes) {
        Figures figures;
        if (!measureInOwnProcess(argv[0], size, iterations, figures)) return 1;
        all.push_back(figures);
    }
    if (all.size() > 1) {
        const auto& base = all.front();
        std::printf("growth against %d each:\n", base.perKind);
        for (const auto& f : all) {
            std::printf("  %6d: peer x%.1f, open x%.2f (x%.2f its peer), typing a word p50 x%.2f\n", f.perKind,
                        f.peer / base.peer, f.open / base.open, f.open / f.peer, f.typing / base.typing);
        }
    }
    return 0;
}
