// The sidebar with 10,000 bookmarks in 50 folders: the time from creating the sidebar (its model
// reads the library) to its first frame with the rows on screen, and the time of one keystroke in
// its bookmark search. Our goals: first show under 50 ms, a keystroke under 10 ms. Needs a
// display (runs under Xvfb); prints the figures.
//
//   sidebar_bench [--keystrokes N]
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

#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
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

}  // namespace

int main(int argc, char** argv) {
    const int keystrokes = bench::intOption(argc, argv, "--keystrokes", 20, 1);
    if (!gtk_init_check()) {
        std::printf("sidebar_bench: no display, nothing measured\n");
        return 0;
    }
    Gtk::init_gtkmm_internals();
    testing::TempXdg home;
    auto database = DatabaseManager::forProfile(ProfileManager::shared().activeProfileId());
    bench::seedBookmarkLibrary(*database);

    Gtk::Window window;
    window.set_default_size(320, 800);
    window.present();
    testing::runMainLoopFor(std::chrono::milliseconds(100));

    // The parts of the first show: reading the library, and laying out its rows.
    double readLibrary = 0;
    double layOut = 0;
    {
        SidebarViewModel model(database, nullptr, SidebarViewModel::ConversationCache{});
        auto started = Clock::now();
        model.loadBookmarks();
        readLibrary = bench::millisecondsSince(started);
        started = Clock::now();
        const auto rows = SidebarRows::build(model, SidebarViewState{});
        layOut = bench::millisecondsSince(started);
    }
    bool drawn = false;
    g_signal_connect(window.get_frame_clock()->gobj(), "after-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &drawn);
    // The work of a frame (layout and paint), without the wait for the frame clock's next tick.
    struct FrameWork {
        Clock::time_point started;
        double last = 0;
    } frameWork;
    g_signal_connect(window.get_frame_clock()->gobj(), "before-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer work) {
                         static_cast<FrameWork*>(work)->started = Clock::now();
                     }),
                     &frameWork);
    g_signal_connect(window.get_frame_clock()->gobj(), "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer work) {
                         auto& frame = *static_cast<FrameWork*>(work);
                         frame.last = bench::millisecondsSince(frame.started);
                     }),
                     &frameWork);
    // The first sidebar of the process also loads the icon theme and styles; a running app has
    // them already, so the sidebar is shown twice and both times are printed.
    double coldShow = 0;
    {
        const auto start = Clock::now();
        SidebarViewModel cold(database, nullptr, SidebarViewModel::ConversationCache{});
        window.set_child(*Gtk::make_managed<SidebarView>(cold, SidebarView::Callbacks{}));
        drawn = false;
        testing::runMainLoopUntil([&] { return drawn && !cold.bookmarkGroups().empty(); });
        coldShow = bench::millisecondsSince(start);
        window.unset_child();
        testing::runMainLoopFor(std::chrono::milliseconds(50));
    }
    const auto start = Clock::now();
    SidebarViewModel model(database, nullptr, SidebarViewModel::ConversationCache{});
    auto* sidebar = Gtk::make_managed<SidebarView>(model, SidebarView::Callbacks{});
    window.set_child(*sidebar);
    drawn = false;
    testing::runMainLoopUntil([&] { return drawn && !model.bookmarkGroups().empty(); });
    const double firstShow = bench::millisecondsSince(start);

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
    std::printf(
        "sidebar, 10000 bookmarks in 50 folders: first show %.1f ms (goal < 50), the process's very first %.1f ms; "
        "of it reading the library %.1f ms and laying out its rows %.1f ms\n",
        firstShow, coldShow, readLibrary, layOut);
    std::printf(
        "bookmark search keystroke: filter p50 %.2f ms, max %.2f ms; filter and the work of its frame p50 %.2f ms, "
        "max %.2f ms (goal < 10); with the wait for the frame p50 %.2f ms, max %.2f ms; over %d keystrokes\n",
        filters[filters.size() / 2], filters.back(), frameWorks[frameWorks.size() / 2], frameWorks.back(),
        frames[frames.size() / 2], frames.back(), keystrokes);
    window.destroy();
    return 0;
}
