#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "support/BusHarness.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "core/UserDefaults.hpp"
#include "support/FixtureServer.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Everything the running program wrote to its diagnostic log files so far.
std::string diagnosticLog(const fs::path& logs) {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(logs, error)) {
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        text += buffer.str();
    }
    return text;
}

// Runs a command to its end; its standard output.
std::string run(const std::vector<std::string>& argv) {
    std::vector<const char*> args;
    for (const auto& arg : argv) args.push_back(arg.c_str());
    args.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(args.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
    if (!process) {
        g_clear_error(&error);
        return {};
    }
    char* out = nullptr;
    g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, nullptr, nullptr);
    std::string result = out ? out : "";
    g_free(out);
    g_object_unref(process);
    return result;
}

std::vector<std::string> windowsNamed(const std::string& name) {
    std::vector<std::string> ids;
    std::istringstream lines(run({"xdotool", "search", "--onlyvisible", "--name", name}));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) ids.push_back(line);
    }
    return ids;
}

// The whole X screen as a PNG.
bool saveScreenshot(const fs::path& file) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    bool saved = false;
    if (image) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, attributes.width, attributes.height);
        guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                unsigned long pixel = XGetPixel(image, x, y);
                guchar* out = pixels + y * stride + x * 3;
                out[0] = (pixel >> 16) & 0xff;
                out[1] = (pixel >> 8) & 0xff;
                out[2] = pixel & 0xff;
            }
        }
        saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", nullptr, nullptr);
        g_object_unref(pixbuf);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return saved;
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        DatabaseManager::removeAllCachedForTesting();
        ProfileManager::resetSharedForTesting();
        // A returning user with diagnostic logging on and a second profile.
        UserDefaults::standard().setBool("hasSeenOnboarding", true);
        UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
        ProfileManager::shared().createProfile("Work", "briefcase.fill");
    }
    void TearDown() override {
        if (process_) {
            g_subprocess_send_signal(process_, SIGTERM);
            g_subprocess_wait(process_, nullptr, nullptr);
            g_object_unref(process_);
        }
        DatabaseManager::removeAllCachedForTesting();
        ProfileManager::resetSharedForTesting();
    }

    void launch() {
        GError* error = nullptr;
        process_ = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, TAVRIN_BINARY, nullptr);
        ASSERT_NE(process_, nullptr) << (error ? error->message : "");
    }

    bool waitForLog(const std::string& line, std::chrono::milliseconds timeout = 60s) {
        return testing::runMainLoopUntil(
            [&] { return diagnosticLog(home_.appData() / "Logs").find(line) != std::string::npos; }, timeout);
    }

    void activate() {
        GVariant* reply = bus_.call(bus_.registeredItems().back(), "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                    "Activate", g_variant_new("(ii)", 640, 24));
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    }

    // Gives the presentation the keyboard (there is no window manager on the test display).
    void focusPresentation() {
        std::vector<std::string> ids;
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(ids = windowsNamed("^Tavrin$")).empty(); }, 30s));
        run({"xdotool", "windowfocus", "--sync", ids.front()});
    }

    // Runs `tavrin` again, as a user does from the launcher: the running one opens a main window.
    void launchAgain() {
        GError* error = nullptr;
        GSubprocess* again = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, TAVRIN_BINARY, nullptr);
        ASSERT_NE(again, nullptr) << (error ? error->message : "");
        g_subprocess_wait(again, nullptr, nullptr);
        g_object_unref(again);
    }

    // One value read from the default profile's database as the running program left it.
    std::vector<std::string> column(const std::string& query) {
        std::vector<std::string> values;
        try {
            SQLite::Database db((home_.appData() / "db.sqlite").string(), SQLite::OPEN_READONLY);
            db.setBusyTimeout(2000);
            SQLite::Statement statement(db, query);
            while (statement.executeStep()) values.push_back(statement.getColumn(0).getString());
        } catch (const std::exception&) {
            values.clear();
        }
        return values;
    }

    testing::TempXdg home_;
    testing::FixtureServer server_;
    testing::BusHarness bus_;
    GSubprocess* process_ = nullptr;
};

TEST_F(EndToEndTest, TrayBringsUpThePageWithItsFooterShortcutsAndProfileSwitch) {
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));

    // The launch made the folders and the default profile's database.
    const auto data = home_.appData();
    for (const char* folder : {"Profiles", "SlashCommands", "Logs"}) EXPECT_TRUE(fs::is_directory(data / folder));
    EXPECT_TRUE(fs::exists(data / "db.sqlite"));

    // The menu-bar page loads at set-up, before it is first shown.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));

    // Activate on the tray item shows the presentation, which focuses the page's prompt field.
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    EXPECT_TRUE(waitForLog("Received focusPromptField notification"));
    if (!waitForLog("Prompt field focused successfully", 10s)) {
        // A page that was still loading at the first show: the next show focuses it.
        activate();
        activate();
    }
    EXPECT_TRUE(waitForLog("Prompt field focused successfully"));

    // In-app shortcuts reach their actions while the page has the focus.
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+e"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Export Conversation$").empty(); }, 30s));
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation-export-sheet.png");
    run({"xdotool", "key", "Escape"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Export Conversation$").empty(); }, 30s));
    EXPECT_FALSE(windowsNamed("^Tavrin$").empty());  // the presentation's own sheet did not hide it

    // Ctrl+Shift+P brings up the profile picker; Return switches to the other profile, which
    // rebuilds the presentation with its own page and the switch notice. (The export sheet
    // belonged to the presentation, which stays and takes the focus back; show it again should
    // the focus have gone elsewhere meanwhile.)
    if (windowsNamed("^Tavrin$").empty()) activate();
    focusPresentation();
    run({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Switch Profile$").empty(); }, 30s));
    run({"xdotool", "windowfocus", "--sync", windowsNamed("^Switch Profile$").front()});
    run({"xdotool", "key", "Return"});
    EXPECT_TRUE(waitForLog("Popover rebuilt with new content view"));
    EXPECT_TRUE(waitForLog("[AppDelegate] Profile switch shown in the presentation"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    testing::runMainLoopFor(1500ms);  // let the page paint for the artifact
    EXPECT_TRUE(saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation.png"));
}

TEST_F(EndToEndTest, GemsSyncIntoTheDefaultProfileAndAMainWindowsKeysReachThePage) {
    // A bookmark the user gave the key 1 earlier.
    {
        BookmarkedChat trip;
        trip.conversationId = "0123456789abcdef";
        trip.title = "Trip to Lisbon";
        trip.url = "/app/0123456789abcdef";
        trip.shortcutKey = "1";
        trip.dateBookmarked = std::chrono::system_clock::now();
        DatabaseManager::forProfile(ProfileManager::shared().defaultProfile().id)
            ->bookmarkedChatRepository()
            .insert(trip);
        DatabaseManager::removeAllCachedForTesting();
    }
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));

    // The menu-bar page's first sync stores the page's two gems in the default profile.
    EXPECT_TRUE(
        testing::runMainLoopUntil([&] { return column("SELECT title FROM gem ORDER BY title").size() == 2; }, 60s));
    EXPECT_EQ(column("SELECT title FROM gem ORDER BY title"),
              (std::vector<std::string>{"Code Helper", "Writing Coach"}));

    // A second start opens a main window; its keys act on its page.
    launchAgain();
    std::vector<std::string> windows;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(windows = windowsNamed("^Tavrin$")).empty(); }, 30s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    run({"xdotool", "windowfocus", "--sync", windows.front()});
    run({"xdotool", "key", "--clearmodifiers", "ctrl+1"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/app/0123456789abcdef") >= 1; }, 30s));

    // Ctrl+D on the open conversation takes its bookmark away, and a second press bookmarks it
    // again under the page's title.
    const auto bookmarks = [&] { return column("SELECT title FROM bookmarked_chat"); };
    testing::runMainLoopFor(1500ms);  // let the conversation finish loading
    run({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return bookmarks().empty(); }, 30s));
    run({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return bookmarks().size() == 1; }, 30s));
    EXPECT_EQ(bookmarks(), std::vector<std::string>{"Trip to Lisbon"});
}

// The position and size of an X window, as xdotool reports them.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometryOf(const std::string& window) {
    Geometry geometry;
    std::istringstream lines(run({"xdotool", "getwindowgeometry", "--shell", window}));
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const auto key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X") geometry.x = value;
        if (key == "Y") geometry.y = value;
        if (key == "WIDTH") geometry.width = value;
        if (key == "HEIGHT") geometry.height = value;
    }
    return geometry;
}

// The footer's icon buttons, by their distance from the window's bottom-right corner (the
// footer packs them from the trailing edge: add panel, screenshot, save workspace, ...).
struct FooterButton {
    int fromRight;
    int fromBottom;
};
constexpr FooterButton addPanelButton{25, 25};
constexpr FooterButton saveWorkspaceButton{89, 25};

void clickFooterButton(const std::string& window, FooterButton button) {
    const Geometry frame = geometryOf(window);
    run({"xdotool", "mousemove", "--sync", std::to_string(frame.x + frame.width - button.fromRight),
         std::to_string(frame.y + frame.height - button.fromBottom)});
    run({"xdotool", "click", "1"});
}

// The id of the first dbusmenu item labelled `label` below `node`, or 0.
int menuItemId(GVariant* node, const std::string& label) {
    gint32 id = 0;
    GVariant* properties = nullptr;
    GVariant* children = nullptr;
    g_variant_get(node, "(i@a{sv}@av)", &id, &properties, &children);
    const gchar* text = nullptr;
    int found = g_variant_lookup(properties, "label", "&s", &text) && label == text ? id : 0;
    for (gsize i = 0; !found && i < g_variant_n_children(children); ++i) {
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        found = menuItemId(child, label);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(properties);
    g_variant_unref(children);
    return found;
}

// The numbers of the last log line that starts with `prefix`, separated by commas.
std::vector<int> lastNumbers(const std::string& log, const std::string& prefix) {
    std::vector<int> numbers;
    const auto at = log.rfind(prefix);
    if (at == std::string::npos) return numbers;
    std::istringstream rest(log.substr(at + prefix.size(), log.find('\n', at) - at - prefix.size()));
    for (std::string part; std::getline(rest, part, ',');) numbers.push_back(std::atoi(part.c_str()));
    return numbers;
}

TEST_F(EndToEndTest, AMainWindowGrowsToThreePanelsResizesClosesAndSavesItsWorkspace) {
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));

    // A second start opens a main window on the Gemini page.
    launchAgain();
    std::vector<std::string> windows;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(windows = windowsNamed("^Tavrin$")).empty(); }, 30s));
    const std::string window = windows.front();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 2; }, 60s));
    const auto logs = home_.appData() / "Logs";

    // The footer's add button, then Ctrl+T, add panels up to three, each showing the page; a
    // fourth is refused.
    for (int panels = 2; panels <= 4; ++panels) {
        run({"xdotool", "windowfocus", "--sync", window});
        if (panels == 2) {
            clickFooterButton(window, addPanelButton);
        } else {
            run({"xdotool", "key", "--clearmodifiers", "ctrl+t"});
        }
        if (panels <= 3) {
            ASSERT_TRUE(waitForLog("Total panels: " + std::to_string(panels))) << panels;
            ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= panels + 1; }, 60s));
        }
    }
    testing::runMainLoopFor(1500ms);  // let the pages paint for the artifact
    EXPECT_EQ(server_.requestCount("/"), 4);
    EXPECT_EQ(diagnosticLog(logs).find("Total panels: 4"), std::string::npos);
    EXPECT_TRUE(saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "window-three-panels.png"));

    // Dragging the first divider to the right widens the first panel; no panel gets narrower
    // than 300 pixels, however far the drag goes.
    const Geometry frame = geometryOf(window);
    const int panelWidth = (frame.width - 16) / 3;
    const int dividerX = frame.x + panelWidth + 4;
    const int middleY = frame.y + frame.height / 2;
    run({"xdotool", "mousemove", "--sync", std::to_string(dividerX), std::to_string(middleY)});
    run({"xdotool", "mousedown", "1"});
    for (int step = 1; step <= 10; ++step) {
        run({"xdotool", "mousemove", "--sync", std::to_string(dividerX + step * 20), std::to_string(middleY)});
    }
    run({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(waitForLog("[SplitPanelContainerView] Panel widths after drag: "));
    const auto widths = lastNumbers(diagnosticLog(logs), "[SplitPanelContainerView] Panel widths after drag: ");
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[0], panelWidth);
    EXPECT_EQ(widths[1], 300);
    for (int width : widths) EXPECT_GE(width, 300);

    // Alt+3 focuses the third panel and Ctrl+W closes it; the window stays with two.
    run({"xdotool", "windowfocus", "--sync", window});
    run({"xdotool", "key", "--clearmodifiers", "alt+3"});
    ASSERT_TRUE(waitForLog("focusedPanelIndex updated to: 2"));
    run({"xdotool", "key", "--clearmodifiers", "ctrl+w"});
    ASSERT_TRUE(waitForLog("Panel removed. Total panels: 2"));
    EXPECT_FALSE(windowsNamed("^Tavrin$").empty());

    // Saving the two panels as a workspace of the default profile.
    // The addresses as the stored JSON writes them (with escaped slashes).
    std::string page;
    for (char c : testing::FixtureServer::url("/")) page += c == '/' ? std::string("\\/") : std::string(1, c);
    const auto saved = [&] { return column("SELECT urls FROM workspace WHERE name = 'Duo'"); };
    const auto typeName = [&](const std::string& name) {
        clickFooterButton(window, saveWorkspaceButton);
        std::vector<std::string> sheets;
        ASSERT_TRUE(
            testing::runMainLoopUntil([&] { return !(sheets = windowsNamed("^Save Workspace$")).empty(); }, 30s));
        run({"xdotool", "windowfocus", "--sync", sheets.front()});
        run({"xdotool", "type", "--delay", "20", name});
        run({"xdotool", "key", "Return"});
    };
    typeName("Duo");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !saved().empty(); }, 30s));
    std::string urls = saved().front();
    EXPECT_NE(urls.find(page), std::string::npos) << urls;
    EXPECT_NE(urls.find(page, urls.find(page) + 1), std::string::npos) << "one address per panel: " << urls;
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Save Workspace$").empty(); }, 30s));

    // The same name again stores nothing and keeps the sheet open with its message.
    typeName("Duo");
    ASSERT_TRUE(waitForLog("Failed to save workspace: "));
    testing::runMainLoopFor(1000ms);
    EXPECT_FALSE(windowsNamed("^Save Workspace$").empty());
    EXPECT_EQ(column("SELECT name FROM workspace"), std::vector<std::string>{"Duo"});
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "window-duplicate-workspace.png");
    run({"xdotool", "key", "Escape"});
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Save Workspace$").empty(); }, 30s));

    // The tray's Workspaces menu opens it in a new window with both its pages.
    const int pagesBefore = server_.requestCount("/");
    GVariant* layout = bus_.call(bus_.registeredItems().back(), "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                 g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    ASSERT_NE(layout, nullptr);
    GVariant* root = nullptr;
    guint32 revision = 0;
    g_variant_get(layout, "(u@(ia{sv}av))", &revision, &root);
    const int item = menuItemId(root, "Duo");
    g_variant_unref(root);
    g_variant_unref(layout);
    ASSERT_GT(item, 0);
    GVariant* clicked = bus_.call(bus_.registeredItems().back(), "/MenuBar", "com.canonical.dbusmenu", "Event",
                                  g_variant_new("(isvu)", item, "clicked", g_variant_new_int32(0), 0u));
    ASSERT_NE(clicked, nullptr);
    g_variant_unref(clicked);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Tavrin$").size() == 2; }, 30s));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= pagesBefore + 2; }, 60s));
    EXPECT_TRUE(waitForLog("Workspace loaded with 2 panels."));
}

}  // namespace
}  // namespace tavrin
