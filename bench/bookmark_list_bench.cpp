// The bookmark list with 10,000 bookmarks in 50 folders: the time from creating the list to its
// first frame with the rows on screen, and the time of one search keystroke (the model's filter
// and the list's new rows). Our goals: open under 100 ms, a keystroke under 10 ms. Needs a
// display (runs under Xvfb); prints the figures.
//
//   bookmark_list_bench [--keystrokes N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gdkmm/frameclock.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>

#include "storage/database/DatabaseDate.hpp"
#include "library/views/BookmarksListContent.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "storage/database/DatabaseConnection.hpp"
#include "storage/database/DatabaseQueue.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace {

using namespace tavrin;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void seed(DatabaseManager& database) {
    std::vector<std::int64_t> folders;
    for (int i = 0; i < 50; ++i) {
        BookmarkFolder folder;
        folder.name = "Folder " + std::to_string(i);
        folder.dateCreated = DatabaseDate::now();
        folders.push_back(database.bookmarkFolderRepository().create(folder));
    }
    database.bookmarkedChatRepository().dbQueue()->write([&](DatabaseConnection& db) {
        for (int i = 0; i < 10000; ++i) {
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

}  // namespace

int main(int argc, char** argv) {
    int keystrokes = 20;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--keystrokes") == 0) keystrokes = std::max(1, std::atoi(argv[i + 1]));
    }
    if (!gtk_init_check()) {
        std::printf("bookmark_list_bench: no display, nothing measured\n");
        return 0;
    }
    Gtk::init_gtkmm_internals();
    testing::TempXdg home;
    auto database = DatabaseManager::forProfile(ProfileManager::shared().activeProfileId());
    seed(*database);

    Gtk::Window window;
    window.set_default_size(600, 500);
    window.present();
    testing::runMainLoopFor(std::chrono::milliseconds(100));

    const auto start = Clock::now();
    auto* list = Gtk::make_managed<BookmarksListContent>(std::make_shared<BookmarksViewModel>(database),
                                                         BookmarksListContent::Actions{});
    window.set_child(*list);
    bool drawn = false;
    testing::runMainLoopUntil([&] { return list->shownContent() == "list"; });
    const double loaded = millisecondsSince(start);
    g_signal_connect(window.get_frame_clock()->gobj(), "after-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }), &drawn);
    testing::runMainLoopUntil([&] { return drawn; });
    const double open = millisecondsSince(start);
    int bound = 0;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
        if (std::string(widget.get_name()).rfind("bookmark-row:", 0) == 0) ++bound;
        for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
    };
    walk(list->rowsView());
    std::printf("row widgets made for the screen: %d\n", bound);

    const std::string query = "topic 12345";
    std::vector<double> times;
    for (int i = 0; i < keystrokes; ++i) {
        const auto typed = query.substr(0, static_cast<std::size_t>(i % static_cast<int>(query.size())) + 1);
        const auto keystroke = Clock::now();
        list->searchField().set_text(typed);
        times.push_back(millisecondsSince(keystroke));
        testing::runMainLoopFor(std::chrono::milliseconds(1));
    }
    std::sort(times.begin(), times.end());
    std::printf("bookmark list, 10000 bookmarks in 50 folders (%zu rows): open to first frame %.1f ms (goal < 100)\n",
                list->rows().size(), open);
    std::printf("  of which the model's load (database read and search index): %.1f ms\n", loaded);
    std::printf("search keystroke: p50 %.2f ms, max %.2f ms over %d keystrokes (goal < 10)\n", times[times.size() / 2],
                times.back(), keystrokes);
    window.destroy();
    return 0;
}
