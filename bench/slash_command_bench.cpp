// Time from an "inputLogger" input message to published slash-command suggestions, with 5,000
// commands in the store: the message is parsed as the web view host parses it, handed to the
// autocomplete as the host hands it, and the clock stops when the manager publishes its change.
// Our goal is a p99 under 1 ms. Prints p50 and p99 per case.
//
//   slash_command_bench [--iterations N]
#include <benchmark/benchmark.h>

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
#include <nlohmann/json.hpp>

#include "bridge/PageMessage.hpp"
#include "bridge/SlashCommandAutocompleteInput.hpp"
#include "commands/SlashCommandAutocompleteManager.hpp"
#include "commands/SlashCommandPage.hpp"
#include "commands/SlashCommandsViewModel.hpp"
#include "core/AppDirectories.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "core/UserDefaults.hpp"
#include "storage/database/DatabaseQueue.hpp"

#include "BenchSupport.hpp"

namespace {

using namespace tavrin;
using Clock = std::chrono::steady_clock;

constexpr int commandCount = 5000;

// The page side does nothing: only the native half is timed.
class IdlePage : public SlashCommandPage {
public:
    bool isAvailable() const override { return true; }
    void setPreventDefault(bool) override {}
    void replaceText(int, int, const std::string&, std::function<void()>) override {}
};

std::string commandName(int i) {
    static const char* words[] = {"summarise", "translate", "review", "explain", "rewrite", "outline", "draft", "fix"};
    std::string name = std::string(words[i % 8]) + "-" + std::to_string(i);
    if (i % 3 == 0) name = "folder" + std::to_string(i % 40) + "/" + name;
    return name;
}

void fill(const std::shared_ptr<DatabaseManager>& database) {
    const auto root = AppDirectories::slashCommandsDirectory();
    for (int i = 0; i < commandCount; ++i) {
        const auto path = root / (commandName(i) + ".txt");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "Prompt text number " << i << " with a few words of body.\n";
    }
    database->dbQueue()->write([](DatabaseConnection& db) {
        for (int i = 0; i < commandCount; ++i)
            db.save(SlashCommand{std::nullopt, commandName(i), commandName(i) + ".txt"});
    });
}

nlohmann::json inputMessage(const std::string& text) {
    const auto units = static_cast<int>(g_utf8_strlen(text.c_str(), -1));  // ASCII texts below
    return {{"type", "input"}, {"char", "x"}, {"fullText", text}, {"cursorPosition", units}, {"isAtLineStart", false}};
}

struct Case {
    const char* title;
    std::vector<std::string> texts;  // typed in turn; each one changes what is published
};

}  // namespace

int main(int argc, char** argv) {
    const int iterations = bench::intOption(argc, argv, "--iterations", 2000, 10);

    const bench::TemporaryHome home;
    {
        auto database = DatabaseManager::forProfile(ProfileManager::shared().activeProfileId());
        fill(database);
        auto store = SlashCommandsViewModel::create(database);
        std::printf("%d commands listed\n", static_cast<int>(store->slashCommandPrompts().size()));
        auto manager = std::make_shared<SlashCommandAutocompleteManager>(store, std::make_shared<IdlePage>());
        auto input = SlashCommandAutocompleteInput::make(manager);
        bool published = false;
        manager->signalChanged().connect([&] { published = true; });

        auto deliver = [&](const nlohmann::json& body, bool mustPublish = true) {
            const auto start = Clock::now();
            published = false;
            auto parsed = PageMessage::parseInput(body);
            const auto& event = std::get<PageMessage::InputEvent>(parsed);
            input->processInput(event.fullText, event.cursorPosition, event.isAtLineStart);
            const auto elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (mustPublish && !published) std::fprintf(stderr, "input published nothing\n");
            benchmark::DoNotOptimize(manager->suggestions().data());
            return elapsed;
        };

        deliver(inputMessage("/"));
        std::vector<double> afterLoad;
        for (int i = 0; i < 20; ++i) {
            deliver(inputMessage("no slash here"), false);
            store->loadSlashCommands();
            afterLoad.push_back(deliver(inputMessage("/")));
        }
        bench::reportPercentiles("first input after a reload", afterLoad, 58);

        const std::string prose(2000, 'w');
        const Case cases[] = {
            {"\"/\" and back to \"/s\" (first matches)", {"/", "/s"}},
            {"query matching nothing (every name scanned)", {"/", "/zzz"}},
            {"query matching late names by folder (\"/folder39\")", {"/", "/folder39"}},
            {"2,000 characters before \" /sum\"", {prose + " /", prose + " /sum"}},
        };
        for (const auto& c : cases) {
            std::vector<nlohmann::json> messages;
            for (const auto& text : c.texts) messages.push_back(inputMessage(text));
            deliver(inputMessage("no slash here"), false);
            std::vector<double> times;
            times.reserve(static_cast<std::size_t>(iterations));
            for (int i = 0; i < iterations; ++i)
                times.push_back(deliver(messages[static_cast<std::size_t>(i) % messages.size()]));
            bench::reportPercentiles(c.title, times, 58);
        }
    }
    return 0;
}
