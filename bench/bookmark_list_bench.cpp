// The bookmark list with 10,000 bookmarks in 50 folders: the time from creating the list to its
// first frame with the rows on screen (beside the raw SQLite read of the same bookmarks), again
// with the database unchanged, and the time of one search keystroke (the model's filter and the
// list's new rows, then to the next frame). Our goals: open under 100 ms, a keystroke under
// 10 ms. Needs a display (runs under Xvfb); prints the figures.
//
//   bookmark_list_bench [--keystrokes N]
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
#include <sqlite3.h>
#include <gtkmm/init.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include "storage/database/DatabaseDate.hpp"
#include "library/views/BookmarksListContent.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/database/DatabaseConnection.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/MainLoop.hpp"
#include "ui/SymbolIcons.hpp"
#include "support/TempXdg.hpp"

#include "BenchSupport.hpp"

namespace {

using namespace tavrin;
using Clock = std::chrono::steady_clock;

// The peer: the same sorted query in raw SQLite on the same file, every column read once.
double rawSortedRead(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM bookmarked_chat ORDER BY title", -1, &statement, nullptr);
    const auto start = Clock::now();
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        }
    }
    const double elapsed = bench::millisecondsSince(start);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return bytes > 0 ? elapsed : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int keystrokes = bench::intOption(argc, argv, "--keystrokes", 20, 1);
    if (!gtk_init_check()) {
        std::printf("bookmark_list_bench: no display, nothing measured\n");
        return 0;
    }
    Gtk::init_gtkmm_internals();
    testing::TempXdg home;
    auto database = DatabaseManager::forProfile(ProfileManager::shared().activeProfileId());
    bench::seedBookmarkLibrary(*database);

    Gtk::Window window;
    window.set_default_size(600, 500);
    // The running app has its theme and icons loaded before anyone opens the list.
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

    bool drawn = false;
    g_signal_connect(window.get_frame_clock()->gobj(), "after-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &drawn);
    // Creating the list to its first frame with the rows on screen.
    BookmarksListContent* list = nullptr;
    const auto openList = [&](double& loaded) {
        const auto start = Clock::now();
        list = Gtk::make_managed<BookmarksListContent>(std::make_shared<BookmarksViewModel>(database),
                                                       BookmarksListContent::Actions{});
        window.set_child(*list);
        testing::runMainLoopUntil([&] { return list->shownContent() == "list"; });
        loaded = bench::millisecondsSince(start);
        drawn = false;
        testing::runMainLoopUntil([&] { return drawn; });
        return bench::millisecondsSince(start);
    };
    const double peer = rawSortedRead(database->dbQueue()->path());
    double loaded = 0;
    const double open = openList(loaded);
    window.unset_child();
    testing::runMainLoopFor(std::chrono::milliseconds(50));
    double loadedAgain = 0;
    const double openAgain = openList(loadedAgain);
    int bound = 0;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
        if (!widget.get_visible()) return;
        if (std::string(widget.get_name()).rfind("bookmark-row:", 0) == 0) ++bound;
        for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    walk(list->rowsView());

    const std::string query = "topic 12345";
    std::vector<double> times;
    std::vector<double> framed;
    for (int i = 0; i < keystrokes; ++i) {
        const auto typed = query.substr(0, static_cast<std::size_t>(i % static_cast<int>(query.size())) + 1);
        const auto keystroke = Clock::now();
        drawn = false;
        list->searchField().set_text(typed);
        times.push_back(bench::millisecondsSince(keystroke));
        testing::runMainLoopUntil([&] { return drawn; }, std::chrono::seconds(2));
        framed.push_back(bench::millisecondsSince(keystroke));
    }
    std::sort(times.begin(), times.end());
    std::sort(framed.begin(), framed.end());
    std::printf("bookmark list, 10000 bookmarks in 50 folders, %d bookmark rows made for the screen\n", bound);
    std::printf("  raw SQLite, the sorted bookmarks of the same file (peer): %.1f ms\n", peer);
    std::printf("  open to first frame: %.1f ms (goal < 100), of which the model's load %.1f ms\n", open, loaded);
    std::printf("  open again, the database unchanged: %.1f ms, of which the model's load %.1f ms\n", openAgain,
                loadedAgain);
    std::printf(
        "  search keystroke: p50 %.2f ms, max %.2f ms (goal < 10); to its frame p50 %.2f ms, over %d keystrokes\n",
        times[times.size() / 2], times.back(), framed[framed.size() / 2], keystrokes);
    window.destroy();
    return 0;
}
