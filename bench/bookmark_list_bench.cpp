// The bookmark list at each library size (1,000, 10,000 and 100,000 bookmarks in 50 folders by
// default): the time from creating the list to its first frame with the rows on screen, the
// first time in the process, then with the library just changed (a bookmark renamed: the
// repository reads it again) and again with the database unchanged; the time of one search
// keystroke (typed at the end of the field as a user types; the model's filter and the list's
// new rows, then to the next frame); and the memory the library adds. The window draws with
// the renderer the app would choose on this display. Each is printed beside the raw SQLite
// read of the same sorted bookmarks (the peer), and as a ratio to the smallest size, so that
// cost growing with the library shows. Our goals: a keystroke under 10 ms to its frame, open
// within twice its time at 1,000, the library under 60 MB at 100,000. Needs a display (runs
// under Xvfb); prints the figures.
//
//   bookmark_list_bench [--bookmarks 1000,10000,100000] [--keystrokes N]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gdkmm/frameclock.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include "library/views/BookmarksListContent.hpp"
#include "platform/graphics/RendererChoice.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/MainLoop.hpp"
#include "ui/SymbolIcons.hpp"
#include "support/TempXdg.hpp"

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
FrameWork frameWork;

struct Figures {
    int bookmarks = 0;
    double frameWorked = 0;
    double peer = 0;
    double firstOpen = 0;
    double open = 0;
    double loaded = 0;
    double openAgain = 0;
    double keystroke = 0;
    double keystrokeMax = 0;
    double framed = 0;
    double memory = 0;
    int bound = 0;
};

Figures measure(Gtk::Window& window, bool& drawn, int size, int keystrokes) {
    testing::TempXdg home;
    tavrin::testing::resetSharedProfiles();
    DatabaseManager::removeAllCachedForTesting();
    Figures figures;
    figures.bookmarks = size;
    {
        auto database = tavrin::testing::activeProfileDatabase();
        bench::seedBookmarkLibrary(*database, size);
        figures.peer = bench::rawSortedBookmarkRead(database->dbQueue()->path());
        malloc_trim(0);
        const double heapBefore = heapMegabytes();

        // Creating the list to its first frame with the rows on screen.
        BookmarksListContent* list = nullptr;
        const auto openList = [&](double& loaded) {
            const auto start = Clock::now();
            list = Gtk::make_managed<BookmarksListContent>(std::make_shared<BookmarksViewModel>(database),
                                                           BookmarksListContent::Actions{});
            window.set_child(*list);
            testing::runMainLoopUntil([&] { return list->shownContent() == "list"; }, std::chrono::seconds(60));
            loaded = bench::millisecondsSince(start);
            drawn = false;
            testing::runMainLoopUntil([&] { return drawn; });
            return bench::millisecondsSince(start);
        };
        double firstLoaded = 0;
        figures.firstOpen = openList(firstLoaded);
        window.unset_child();
        testing::runMainLoopFor(std::chrono::milliseconds(50));
        // A change the list reads again: a bookmark renamed.
        database->bookmarkedChatRepository().updateTitle("0000000000000001", "Renamed conversation");
        figures.open = openList(figures.loaded);
        window.unset_child();
        testing::runMainLoopFor(std::chrono::milliseconds(50));
        double loadedAgain = 0;
        figures.openAgain = openList(loadedAgain);
        std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
            if (!widget.get_visible()) return;
            if (std::string(widget.get_name()).rfind("bookmark-row:", 0) == 0) ++figures.bound;
            for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
        };
        walk(list->rowsView());

        // The query grows one key at a time, then starts again.
        const std::string query = "topic 12345";
        std::vector<double> times;
        std::vector<double> framed;
        std::vector<double> worked;
        for (int i = 0; i < keystrokes; ++i) {
            const auto length = static_cast<std::size_t>(i % static_cast<int>(query.size()));
            const auto keystroke = Clock::now();
            drawn = false;
            if (length == 0) {
                // The whole field typed over, as after select-all.
                list->searchField().set_text(query.substr(0, 1));
            } else {
                int position = static_cast<int>(length);
                list->searchField().insert_text(query.substr(length, 1), 1, position);
            }
            times.push_back(bench::millisecondsSince(keystroke));
            testing::runMainLoopUntil([&] { return drawn; }, std::chrono::seconds(2));
            framed.push_back(bench::millisecondsSince(keystroke));
            worked.push_back(times.back() + frameWork.last);
        }
        std::sort(worked.begin(), worked.end());
        figures.frameWorked = worked[worked.size() / 2];
        std::sort(times.begin(), times.end());
        std::sort(framed.begin(), framed.end());
        figures.keystroke = times[times.size() / 2];
        figures.keystrokeMax = times.back();
        figures.framed = framed[framed.size() / 2];
        figures.memory = heapMegabytes() - heapBefore;
        window.unset_child();
        testing::runMainLoopFor(std::chrono::milliseconds(50));
    }
    DatabaseManager::removeAllCachedForTesting();
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int keystrokes = bench::intOption(argc, argv, "--keystrokes", 20, 1);
    const auto sizes = bench::sizesOption(argc, argv, "--bookmarks", {1000, 10000, 100000});
    std::printf("%s\n", RendererChoice::applyBeforeGtkStarts().c_str());
    if (!gtk_init_check()) {
        std::printf("bookmark_list_bench: no display, nothing measured\n");
        return 0;
    }
    Gtk::init_gtkmm_internals();

    Gtk::Window window;
    window.set_default_size(600, 500);
    {
        // The running app has its theme and icons loaded before anyone opens the list.
        testing::TempXdg warmHome;
        auto* warm = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
        for (const char* symbol : {"bookmark.fill", "pin", "pencil", "trash", "folder.fill", "magnifyingglass"}) {
            warm->append(*SymbolIcons::image(symbol, 14));
        }
        auto* spinner = Gtk::make_managed<Gtk::Spinner>();
        spinner->start();
        warm->append(*spinner);
        warm->append(*Gtk::make_managed<Gtk::Entry>());
        window.set_child(*warm);
        window.present();
        testing::runMainLoopFor(std::chrono::milliseconds(300));
        window.unset_child();
    }
    bool drawn = false;
    g_signal_connect(window.get_frame_clock()->gobj(), "after-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &drawn);
    g_signal_connect(window.get_frame_clock()->gobj(), "before-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer work) {
                         static_cast<FrameWork*>(work)->started = Clock::now();
                     }),
                     &frameWork);
    g_signal_connect(window.get_frame_clock()->gobj(), "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer work) {
                         auto& frame = *static_cast<FrameWork*>(work);
                         frame.last = bench::millisecondsSince(frame.started);
                     }),
                     &frameWork);

    std::vector<Figures> all;
    for (const int size : sizes) {
        const auto f = measure(window, drawn, size, keystrokes);
        all.push_back(f);
        std::printf("bookmark list, %d bookmarks in 50 folders, %d bookmark rows made for the screen\n", f.bookmarks,
                    f.bound);
        std::printf("  raw SQLite, the sorted bookmarks of the same file (peer): %.1f ms\n", f.peer);
        std::printf("  open to first frame, the first time in the process: %.1f ms (x%.2f the peer)\n", f.firstOpen,
                    f.firstOpen / f.peer);
        std::printf("  open to first frame, a bookmark just renamed: %.1f ms (x%.2f the peer), of which the "
                    "model's load %.1f ms\n",
                    f.open, f.open / f.peer, f.loaded);
        std::printf("  open again, the database unchanged: %.1f ms (x%.2f the peer)\n", f.openAgain,
                    f.openAgain / f.peer);
        std::printf("  search keystroke: p50 %.2f ms, max %.2f ms; with the work of its frame p50 %.2f ms (goal < 10); "
                    "with the wait for the frame p50 %.2f ms; over %d keystrokes\n",
                    f.keystroke, f.keystrokeMax, f.frameWorked, f.framed, keystrokes);
        std::printf("  memory the library adds (heap in use, list open): %.1f MB\n", f.memory);
        std::fflush(stdout);
    }
    if (all.size() > 1) {
        const auto& base = all.front();
        std::printf("growth against %d bookmarks (goal for the opens: x2 or less):\n", base.bookmarks);
        for (const auto& f : all) {
            std::printf("  %7d: peer x%.1f, first open x%.2f, open after a change x%.2f, open again x%.2f, keystroke with its frame x%.2f, memory "
                        "%.1f MB\n",
                        f.bookmarks, f.peer / base.peer, f.firstOpen / base.firstOpen, f.open / base.open, f.openAgain / base.openAgain,
                        f.frameWorked / base.frameWorked, f.memory);
        }
    }
    window.destroy();
    return 0;
}
