// The sidebar at each library size (1,000, 10,000 and 100,000 bookmarks in 50 folders by
// default): the time from creating the sidebar (its model reads the library) to its first frame
// with the rows on screen (the first time in the process, right after a change, and with the
// library unchanged), the parts of it (reading the library, laying out its rows), the time
// of one keystroke in its bookmark search, and the memory the sidebar's lists add. Each beside
// the raw SQLite read of the same sorted bookmarks (the peer), and as a ratio to the smallest
// size. Our goals: a keystroke under 10 ms, Ctrl+B within twice its time at 1,000. Needs a
// display (runs under Xvfb); prints the figures.
//
//   sidebar_bench [--bookmarks 1000,10000,100000] [--keystrokes N]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gdkmm/frameclock.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>

#include "platform/graphics/RendererChoice.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/database/DatabaseConnection.hpp"
#include "storage/database/DatabaseDate.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"
#include "windows/SidebarViewModel.hpp"
#include "windows/views/SidebarView.hpp"

#include "BenchSupport.hpp"

namespace {

using namespace tavrin;
using Clock = std::chrono::steady_clock;

double heapMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// The work of a frame (layout and paint), without the wait for the frame clock's next tick.
struct FrameWork {
    Clock::time_point started;
    double last = 0;
};

struct Figures {
    int bookmarks = 0;
    double peer = 0;
    double readLibrary = 0;
    double layOut = 0;
    double processFirstShow = 0;
    double coldShow = 0;
    double firstShow = 0;
    double filter = 0;
    double filterMax = 0;
    double frameWork = 0;
    double frameWorkMax = 0;
    double frame = 0;
    double memory = 0;
};

Figures measure(Gtk::Window& window, bool& drawn, FrameWork& frameWork, int size, int keystrokes) {
    testing::TempXdg home;
    tavrin::testing::resetSharedProfiles();
    DatabaseManager::removeAllCachedForTesting();
    Figures f;
    f.bookmarks = size;
    {
        auto database = tavrin::testing::activeProfileDatabase();
        bench::seedBookmarkLibrary(*database, size);
        f.peer = bench::rawSortedBookmarkRead(database->dbQueue()->path());
        malloc_trim(0);
        const double heapBefore = heapMegabytes();

        // The first Ctrl+B of the process, then Ctrl+B right after the library changed (a
        // bookmark renamed): the sidebar's model reads it again.
        for (double* figure : {&f.processFirstShow, &f.coldShow}) {
            if (figure == &f.coldShow) {
                database->bookmarkedChatRepository().updateTitle("0000000000000001", "Renamed conversation");
            }
            const auto start = Clock::now();
            SidebarViewModel cold(database, nullptr, SidebarViewModel::ConversationCache{});
            window.set_child(*Gtk::make_managed<SidebarView>(cold, SidebarView::Callbacks{}));
            drawn = false;
            testing::runMainLoopUntil([&] { return drawn && !cold.bookmarkGroups().empty(); });
            *figure = bench::millisecondsSince(start);
            window.unset_child();
            testing::runMainLoopFor(std::chrono::milliseconds(50));
        }
        // The parts of a show with the library unchanged: reading it, and laying out its rows.
        {
            SidebarViewModel model(database, nullptr, SidebarViewModel::ConversationCache{});
            auto started = Clock::now();
            model.loadBookmarks();
            f.readLibrary = bench::millisecondsSince(started);
            started = Clock::now();
            const auto rows = SidebarRows::build(model, SidebarViewState{});
            f.layOut = bench::millisecondsSince(started);
        }
        const auto start = Clock::now();
        SidebarViewModel model(database, nullptr, SidebarViewModel::ConversationCache{});
        auto* sidebar = Gtk::make_managed<SidebarView>(model, SidebarView::Callbacks{});
        window.set_child(*sidebar);
        drawn = false;
        testing::runMainLoopUntil([&] { return drawn && !model.bookmarkGroups().empty(); });
        f.firstShow = bench::millisecondsSince(start);

        // Search in the bookmarks, one keystroke at a time, each with the frame that shows it.
        // The search field opens in a frame of its own, before the first keystroke.
        sidebar->toggleSearch(SidebarRow::Section::bookmarks);
        drawn = false;
        testing::runMainLoopUntil([&] { return drawn; });
        const std::string query = "topic 12345";
        std::vector<double> filters;
        std::vector<double> frames;
        std::vector<double> frameWorks;
        for (int i = 0; i < keystrokes; ++i) {
            const auto typed = query.substr(0, static_cast<std::size_t>(i % static_cast<int>(query.size())) + 1);
            const auto keystroke = Clock::now();
            sidebar->setSearchQuery(SidebarRow::Section::bookmarks, typed);
            filters.push_back(bench::millisecondsSince(keystroke));
            drawn = false;
            window.queue_draw();
            testing::runMainLoopUntil([&] { return drawn; });
            frames.push_back(bench::millisecondsSince(keystroke));
            frameWorks.push_back(filters.back() + frameWork.last);
        }
        std::sort(filters.begin(), filters.end());
        std::sort(frames.begin(), frames.end());
        std::sort(frameWorks.begin(), frameWorks.end());
        f.filter = filters[filters.size() / 2];
        f.filterMax = filters.back();
        f.frameWork = frameWorks[frameWorks.size() / 2];
        f.frameWorkMax = frameWorks.back();
        f.frame = frames[frames.size() / 2];
        f.memory = heapMegabytes() - heapBefore;
        window.unset_child();
        testing::runMainLoopFor(std::chrono::milliseconds(50));
    }
    DatabaseManager::removeAllCachedForTesting();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int keystrokes = bench::intOption(argc, argv, "--keystrokes", 20, 1);
    const auto sizes = bench::sizesOption(argc, argv, "--bookmarks", {1000, 10000, 100000});
    std::printf("%s\n", RendererChoice::applyBeforeGtkStarts().c_str());
    if (!gtk_init_check()) {
        std::printf("sidebar_bench: no display, nothing measured\n");
        return 0;
    }
    Gtk::init_gtkmm_internals();

    Gtk::Window window;
    window.set_default_size(320, 800);
    window.present();
    testing::runMainLoopFor(std::chrono::milliseconds(100));
    bool drawn = false;
    g_signal_connect(window.get_frame_clock()->gobj(), "after-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &drawn);
    FrameWork frameWork;
    g_signal_connect(window.get_frame_clock()->gobj(), "before-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer work) {
                         static_cast<FrameWork*>(work)->started = Clock::now();
                     }),
                     &frameWork);
    g_signal_connect(window.get_frame_clock()->gobj(), "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer work) {
                         auto& frame = *static_cast<FrameWork*>(work);
                         frame.last = bench::millisecondsSince(frame.started);
                     }),
                     &frameWork);
    {
        // The first sidebar of the process also loads the icon theme and styles; a running app
        // has them already.
        testing::TempXdg warmHome;
        tavrin::testing::resetSharedProfiles();
        DatabaseManager::removeAllCachedForTesting();
        auto database = tavrin::testing::activeProfileDatabase();
        SidebarViewModel warm(database, nullptr, SidebarViewModel::ConversationCache{});
        window.set_child(*Gtk::make_managed<SidebarView>(warm, SidebarView::Callbacks{}));
        drawn = false;
        testing::runMainLoopUntil([&] { return drawn; });
        window.unset_child();
        testing::runMainLoopFor(std::chrono::milliseconds(50));
        DatabaseManager::removeAllCachedForTesting();
    }

    std::vector<Figures> all;
    for (const int size : sizes) {
        const auto f = measure(window, drawn, frameWork, size, keystrokes);
        all.push_back(f);
        std::printf("sidebar, %d bookmarks in 50 folders; raw SQLite, the sorted bookmarks (peer): %.1f ms\n",
                    f.bookmarks, f.peer);
        std::printf("  the first Ctrl+B of the process: %.1f ms to the first frame (x%.2f the peer)\n",
                    f.processFirstShow, f.processFirstShow / f.peer);
        std::printf("  Ctrl+B right after a bookmark was renamed: %.1f ms to the first frame (x%.2f the peer)\n",
                    f.coldShow, f.coldShow / f.peer);
        std::printf("  Ctrl+B with the library unchanged: %.1f ms (x%.2f the peer); of it reading the library "
                    "%.1f ms and laying out its rows %.1f ms\n",
                    f.firstShow, f.firstShow / f.peer, f.readLibrary, f.layOut);
        std::printf("  bookmark search keystroke: filter p50 %.2f ms, max %.2f ms; filter and the work of its frame "
                    "p50 %.2f ms, max %.2f ms (goal < 10); with the wait for the frame p50 %.2f ms; over %d "
                    "keystrokes\n",
                    f.filter, f.filterMax, f.frameWork, f.frameWorkMax, f.frame, keystrokes);
        std::printf("  memory the sidebar's lists add (heap in use): %.1f MB\n", f.memory);
        std::fflush(stdout);
    }
    if (all.size() > 1) {
        const auto& base = all.front();
        std::printf("growth against %d bookmarks (goal for Ctrl+B: x2 or less):\n", base.bookmarks);
        for (const auto& f : all) {
            std::printf("  %7d: peer x%.1f, Ctrl+B after a change x%.2f, Ctrl+B x%.2f, keystroke with its frame "
                        "x%.2f, memory %.1f MB\n",
                        f.bookmarks, f.peer / base.peer, f.coldShow / base.coldShow, f.firstShow / base.firstShow,
                        f.frameWork / base.frameWork, f.memory);
        }
    }
    window.destroy();
    return 0;
}
