// The command palette over a large library: 5,000 each of gems, bookmarks, recent
// conversations and slash commands (20,000 entries with the built-in ones). Prints the time
// to open the palette (index the command files, read the library, sort and prepare the
// entries) and the time to filter per keystroke, for typing sequences in each search mode.
// Our goals: open under 50 ms, filtering p99 under 2 ms.
//
//   command_palette_bench [--iterations N]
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

constexpr int perKind = 5000;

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

}  // namespace

int main(int argc, char** argv) {
    const int iterations = bench::intOption(argc, argv, "--iterations", 50, 2);

    const bench::TemporaryHome home;
    {
        auto database = DatabaseManager::forProfile(tavrin::testing::sharedProfiles(),
                                                    tavrin::testing::sharedProfiles().activeProfileId());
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
            bench::reportPercentiles(c.title, times);
        }
    }
    return 0;
}
