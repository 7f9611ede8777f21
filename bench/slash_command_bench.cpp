// At each number of prompt files (5,000 and 50,000 by default):
// - the time from an "inputLogger" input message to published slash-command suggestions: the
//   message is parsed as the web view host parses it, handed to the autocomplete as the host
//   hands it, and the clock stops when the manager publishes its change. Our goal is a p99 under
//   1 ms in every case. Prints p50 and p99 per case.
// - with a display, the slash-command list as the settings pane shows it: the time to its first
//   frame and to its rows, and the longest time the main loop was held up meanwhile; then the
//   same for a save while it is open. Our goals: first frame within 100 ms, no hold-up longer
//   than a frame (16 ms). The peer of these is the main loop's own turn with nothing to do.
//
//   slash_command_bench [--commands 5000,50000] [--iterations N]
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

#include <time.h>

#include <glib.h>
#include <gdkmm/frameclock.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>
#include <nlohmann/json.hpp>

#include "bridge/PageMessage.hpp"
#include "bridge/SlashCommandAutocompleteInput.hpp"
#include "commands/SlashCommandAutocompleteManager.hpp"
#include "commands/SlashCommandPage.hpp"
#include "commands/SlashCommandsViewModel.hpp"
#include "commands/views/SlashCommandsListContent.hpp"
#include "support/MainLoop.hpp"
#include "core/AppDirectories.hpp"
#include "platform/graphics/RendererChoice.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "core/UserDefaults.hpp"
#include "storage/database/DatabaseQueue.hpp"

#include "BenchSupport.hpp"

namespace {

using namespace tavrin;
using Clock = std::chrono::steady_clock;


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

void fill(const std::shared_ptr<DatabaseManager>& database, int commandCount) {
    const auto root = AppDirectories::slashCommandsDirectory();
    for (int i = 0; i < commandCount; ++i) {
        const auto path = root / (commandName(i) + ".txt");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "Prompt text number " << i << " with a few words of body.\n";
    }
    database->dbQueue()->write([commandCount](DatabaseConnection& db) {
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

// The main thread's own processor time so far: what it worked, not what it waited.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest gap between two turns of the main loop while it is watched: a 1 ms timer at a
// high priority notes each turn; a gap beyond its period is time the loop was held up. Beside
// it, the most the main thread worked within one gap: on a busy machine a gap can be the
// system running something else, which the work shows apart (waiting for a lock shows in the
// gap only).
class StallWatch {
public:
    StallWatch() {
        last_ = Clock::now();
        lastCpu_ = threadCpuMilliseconds();
        source_ = g_timeout_add_full(G_PRIORITY_HIGH, 1, &StallWatch::tick, this, nullptr);
    }
    ~StallWatch() { g_source_remove(source_); }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;
    double longest() const { return longest_; }
    double mostWork() const { return mostWork_; }
    void reset() {
        last_ = Clock::now();
        lastCpu_ = threadCpuMilliseconds();
        longest_ = 0;
        mostWork_ = 0;
    }

private:
    static gboolean tick(gpointer data) {
        auto& watch = *static_cast<StallWatch*>(data);
        const auto now = Clock::now();
        watch.longest_ = std::max(watch.longest_, std::chrono::duration<double, std::milli>(now - watch.last_).count());
        watch.last_ = now;
        const double cpu = threadCpuMilliseconds();
        watch.mostWork_ = std::max(watch.mostWork_, cpu - watch.lastCpu_);
        watch.lastCpu_ = cpu;
        return G_SOURCE_CONTINUE;
    }
    Clock::time_point last_;
    double lastCpu_ = 0;
    double longest_ = 0;
    double mostWork_ = 0;
    guint source_ = 0;
};

void measureList(const std::shared_ptr<DatabaseManager>& database, int commandCount) {
    Gtk::Window window;
    window.set_default_size(600, 500);
    window.present();
    testing::runMainLoopFor(std::chrono::milliseconds(200));
    bool drawn = false;
    const auto handler =
        g_signal_connect(window.get_frame_clock()->gobj(), "after-paint",
                         G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &drawn);
    {
        // The running app has its theme, icons and styles loaded before the pane opens.
        auto warm = SlashCommandsViewModel::create(database, {}, SlashCommandsViewModel::FirstLoad::now);
        window.set_child(*Gtk::make_managed<SlashCommandsListContent>(warm));
        drawn = false;
        testing::runMainLoopUntil([&] { return drawn; }, std::chrono::seconds(60));
        testing::runMainLoopUntil([&] { return !warm->isLoadingInBackground(); }, std::chrono::seconds(120));
        window.unset_child();
        testing::runMainLoopFor(std::chrono::milliseconds(100));
    }
    StallWatch watch;
    testing::runMainLoopFor(std::chrono::milliseconds(100));
    const double idle = watch.longest();

    watch.reset();
    const auto start = Clock::now();
    auto store = SlashCommandsViewModel::create(database, {}, SlashCommandsViewModel::FirstLoad::inBackground);
    auto* list = Gtk::make_managed<SlashCommandsListContent>(store);
    window.set_child(*list);
    drawn = false;
    testing::runMainLoopUntil([&] { return drawn; }, std::chrono::seconds(60));
    const double firstFrame = bench::millisecondsSince(start);
    testing::runMainLoopUntil([&] { return list->showsList(); }, std::chrono::seconds(120));
    drawn = false;
    testing::runMainLoopUntil([&] { return drawn; }, std::chrono::seconds(10));
    const double rows = bench::millisecondsSince(start);
    const double openStall = watch.longest();
    const double openWork = watch.mostWork();

    watch.reset();
    const auto saved = Clock::now();
    bool done = false;
    store->save("bench-added", "Added while the list is open", std::nullopt,
                [&](const std::optional<std::string>&) { done = true; });
    testing::runMainLoopUntil([&] { return done; }, std::chrono::seconds(120));
    drawn = false;
    testing::runMainLoopUntil([&] { return drawn; }, std::chrono::seconds(10));
    const double change = bench::millisecondsSince(saved);
    const double changeStall = watch.longest();
    const double changeWork = watch.mostWork();
    // The reloads the save started (its own, then the one its notice asks for) end before the
    // files go.
    testing::runMainLoopFor(std::chrono::milliseconds(100));
    testing::runMainLoopUntil([&] { return !store->isLoadingInBackground(); }, std::chrono::seconds(120));

    std::printf("slash-command list, %d commands: first frame %.1f ms (goal < 100), rows on screen %.1f ms; longest "
                "hold-up of the main loop %.1f ms, x%.1f the idle loop's %.1f ms (goal < 16); the most the main "
                "thread worked between two turns %.1f ms\n",
                commandCount, firstFrame, rows, openStall, openStall / std::max(idle, 0.1), idle, openWork);
    std::printf("  a save while it is open: the list shows it after %.1f ms; longest hold-up %.1f ms; the most the "
                "main thread worked between two turns %.1f ms\n",
                change, changeStall, changeWork);
    g_signal_handler_disconnect(window.get_frame_clock()->gobj(), handler);
    window.unset_child();
    testing::runMainLoopFor(std::chrono::milliseconds(50));
    window.destroy();
}

void measureSize(int commandCount, int iterations, bool withDisplay) {
    const bench::TemporaryHome home;
    auto database = tavrin::testing::activeProfileDatabase();
    fill(database, commandCount);
    {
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
        const std::string lateFolder = "/folder" + std::to_string(std::min(39, commandCount / 3));
        const Case cases[] = {
            {"\"/\" and back to \"/s\" (first matches)", {"/", "/s"}},
            {"query matching nothing", {"/", "/zzz"}},
            {"query matching late names by folder (\"/folder39\")", {"/", lateFolder}},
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
    if (withDisplay) measureList(database, commandCount);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int iterations = bench::intOption(argc, argv, "--iterations", 2000, 10);
    const auto sizes = bench::sizesOption(argc, argv, "--commands", {5000, 50000});
    std::printf("%s\n", RendererChoice::applyBeforeGtkStarts().c_str());
    const bool withDisplay = gtk_init_check();
    if (withDisplay) {
        Gtk::init_gtkmm_internals();
    } else {
        std::printf("no display: the slash-command list is not measured\n");
    }
    for (const int size : sizes) {
        std::printf("== %d prompt files\n", size);
        measureSize(size, iterations, withDisplay);
    }
    return 0;
}
