#include <signal.h>

#include <chrono>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RunningApp.hpp"
#include "support/DesktopPortalBus.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::focusedWindow;
using testing::runCommand;
using testing::windowsNamed;
using testing::windowsOfProgram;

// The desktop's real portal on a bus of the test's own, in place before the rig connects to
// its bus: the program, the tray's stand-in and the test all talk on it.
class WithDesktopPortal {
protected:
    testing::DesktopPortalBus portalBus_;
};

// The export's save dialog as a user meets it on a desktop whose file chooser portal answers:
// the portal's dialog, another program's window, over the popover that asked.
class DesktopSaveDialogEndToEndTest : private WithDesktopPortal, public testing::RunningAppTest {
protected:
    void SetUp() override {
        if (!portalBus_.running()) GTEST_SKIP() << portalBus_.why();
        RunningAppTest::SetUp();
    }

    // The portal's save dialog for the export, by its title and its program.
    static std::vector<std::string> portalsDialog() {
        return windowsOfProgram("^Export Conversation$", "xdg-desktop-portal-gtk");
    }

    // The program's own windows of that title: the export sheet, or GTK's save dialog once the
    // sheet has gone.
    static std::vector<std::string> ownSaveDialog() { return windowsOfProgram("^Export Conversation$", "tavrin"); }

    // From the presentation: Ctrl+E, the format by its key (JSON unless told), Return in the
    // export sheet, until the sheet has gone.
    void exportFromTheSheet(const std::string& formatKey = "alt+j") {
        ASSERT_NO_FATAL_FAILURE(openExportSheet(formatKey));
        // Return exports with the sheet's choices; sent again while the sheet stays (it came
        // before the sheet had the keyboard), never once the sheet has gone.
        for (int press = 0; press < 3 && !ownSaveDialog().empty(); ++press) {
            runCommand({"xdotool", "key", "Return"});
            testing::runMainLoopUntil([&] { return ownSaveDialog().empty(); }, 15s);
        }
        ASSERT_TRUE(ownSaveDialog().empty()) << "Return in the export sheet did not export";
    }

    // exportFromTheSheet, until the portal's dialog is up and has the keyboard; its window id.
    std::string exportUpToThePortalsDialog(int round) {
        exportFromTheSheet();
        if (::testing::Test::HasFatalFailure()) return {};
        return awaitThePortalsDialog(round);
    }

    // Once the program has asked for its `round`th save dialog: the portal's dialog, once it is up
    // and has the keyboard; its window id.
    std::string awaitThePortalsDialog(int round) {
        EXPECT_TRUE(waitForLogCount("Showing save dialog with ", round, 120s));
        std::vector<std::string> dialog;
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return !(dialog = portalsDialog()).empty(); }, 60s))
            << "the portal's dialog did not open";
        if (dialog.empty()) return {};
        // The window manager may leave the keyboard where it was (the portal's program last had
        // a user's key long ago): the user clicks the dialog.
        if (focusedWindow() != dialog.front()) runCommand({"xdotool", "windowactivate", "--sync", dialog.front()});
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return focusedWindow() == dialog.front(); }, 30s))
            << "the portal's dialog did not take the keyboard";
        return dialog.front();
    }

    // In the portal's dialog, which has the keyboard: the file's whole path for its name, then
    // Save; until the program says it saved the file.
    void saveInThePortalsDialog(const fs::path& file) {
        const std::string saved =
            "Conversation saved as " + file.extension().string() + " in " + file.parent_path().string() + "\n";
        const int before = logCount(saved);
        runCommand({"xdotool", "key", "ctrl+a"});
        runCommand({"xdotool", "type", "--delay", "20", file.string()});
        runCommand({"xdotool", "key", "Return"});
        ASSERT_TRUE(waitForLogCount(saved, before + 1, 120s));
        EXPECT_TRUE(fs::exists(file));
    }
};

// Export from the popover with the desktop's real file chooser portal: the popover stays while
// the portal's dialog is open; Escape there writes nothing and opens no second dialog; Save
// writes the file; the popover is the same window throughout, and has the keyboard back after
// each answer; and so at the next show, in the window made for it. Hiding the popover while the
// portal's dialog asks closes that dialog and ends the export as a cancel.
TEST_F(DesktopSaveDialogEndToEndTest, ThePopoverStaysWhileThePortalsDialogAsksAndItsAnswerIsKept) {
    server_.addPageFromFile("/", fs::path("export") / "late.html");
    const fs::path folder = home_.root() / "Documents";
    fs::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(launchAndShow());
    std::vector<std::string> popover;
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(popover = windowsNamed("^Tavrin$")).empty(); }, 30s));

    // Escape in the portal's dialog.
    const std::string first = exportUpToThePortalsDialog(1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(windowsNamed("^Tavrin$"), popover) << "the popover went as the portal's dialog came";
    runCommand({"xdotool", "key", "Escape"});
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return logCount("Export cancelled by user") > 0 || !ownSaveDialog().empty(); }, 60s));
    EXPECT_TRUE(ownSaveDialog().empty()) << "a second save dialog opened";
    EXPECT_EQ(logCount("using GTK's own"), 0);
    ASSERT_TRUE(waitForLogCount("[ExportManager] Export process completed", 1));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return portalsDialog().empty(); }, 30s));
    EXPECT_TRUE(fs::is_empty(folder));
    // The popover as it was, with the keyboard back.
    EXPECT_EQ(windowsNamed("^Tavrin$"), popover);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return focusedWindow() == popover.front(); }, 30s))
        << "the keyboard is on " << focusedWindow();

    // Save in the portal's dialog, with the file's whole path for its name.
    const std::string second = exportUpToThePortalsDialog(2);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(windowsNamed("^Tavrin$"), popover) << "the popover went as the portal's dialog came";
    ASSERT_NO_FATAL_FAILURE(saveInThePortalsDialog(folder / "conversation.json"));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return portalsDialog().empty(); }, 30s));
    EXPECT_EQ(windowsNamed("^Tavrin$"), popover) << "the popover went while the portal's dialog was open";
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return focusedWindow() == popover.front(); }, 30s))
        << "the keyboard is on " << focusedWindow();
    testing::saveReviewScreenshot("desktop-save-dialog-saved");
    EXPECT_EQ(logCount("using GTK's own"), 0);

    // The next show is a new window, and holds the same way: Escape in the portal's dialog keeps
    // it and writes nothing.
    activate();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Tavrin$").empty(); }, 30s));
    activate();
    ASSERT_TRUE(waitForLogCount("Popover is hidden, showing it", 2));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !(popover = windowsNamed("^Tavrin$")).empty(); }, 30s));
    const int cancelled = logCount("Export cancelled by user");
    ASSERT_FALSE(exportUpToThePortalsDialog(3).empty());
    EXPECT_EQ(windowsNamed("^Tavrin$"), popover) << "at the next show, the popover went as the portal's dialog came";
    runCommand({"xdotool", "key", "Escape"});
    ASSERT_TRUE(testing::runMainLoopUntil(
        [&] { return logCount("Export cancelled by user") > cancelled || !ownSaveDialog().empty(); }, 60s));
    EXPECT_TRUE(ownSaveDialog().empty()) << "a second save dialog opened";
    ASSERT_TRUE(waitForLogCount("[ExportManager] Export process completed", 3));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return portalsDialog().empty(); }, 30s));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_EQ(windowsNamed("^Tavrin$"), popover);
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return focusedWindow() == popover.front(); }, 30s))
        << "the keyboard is on " << focusedWindow();

    // The tray pressed while the portal's dialog asks: the popover hides, the portal's dialog
    // goes with it, nothing is written and the export is over, so the next one can start.
    ASSERT_FALSE(exportUpToThePortalsDialog(4).empty());
    activate();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return windowsNamed("^Tavrin$").empty(); }, 30s));
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return portalsDialog().empty(); }, 30s))
        << "the portal's dialog stayed after the popover was hidden";
    EXPECT_TRUE(waitForLogCount("[ExportManager] Export process completed", 4));
    EXPECT_TRUE(ownSaveDialog().empty()) << "a second save dialog opened";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Exports from a main window, one after another as a user makes them (JSON saved, PDF saved, one
// cancelled with Escape in the portal's dialog, two more saved), while the window is young and its
// page still busy: each export starts at once, whatever the window is drawing, and each ends. In
// three fresh launches.
TEST_F(DesktopSaveDialogEndToEndTest, FiveExportsInARowFromAMainWindowEachStart) {
    server_.addPageFromFile("/", fs::path("export") / "late.html");
    const fs::path folder = home_.root() / "Documents";
    fs::create_directories(folder);
    struct Export {
        const char* formatKey;
        const char* extension;
        bool saved;
    };
    const Export exports[] = {{"alt+j", "json", true},
                              {"alt+p", "pdf", true},
                              {"alt+j", "json", false},
                              {"alt+p", "pdf", true},
                              {"alt+j", "json", true}};
    int dialogs = 0;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("launch " + std::to_string(run));
        launch();
        ASSERT_TRUE(waitForLogCount("Tray item registered with the StatusNotifierWatcher", run));
        // A main window, as a second `tavrin` opens one, once its page has loaded.
        const int loads = logCount("[WebView] Page finished loading");
        launchAgain();
        ASSERT_TRUE(waitForLogCount("[WebView] Page finished loading", loads + 2));
        ASSERT_TRUE(testing::runMainLoopUntil([] { return !windowsNamed("^Tavrin$").empty(); }, 30s));
        for (int number = 0; number < 5; ++number) {
            const Export& made = exports[number];
            SCOPED_TRACE("export " + std::to_string(number + 1));
            const int started = logCount("[WebViewStore] Calling exportManager.exportConversation()");
            const int completed = logCount("[ExportManager] Export process completed");
            ASSERT_NO_FATAL_FAILURE(exportFromTheSheet(made.formatKey));
            ASSERT_TRUE(waitForLogCount("[WebViewStore] Calling exportManager.exportConversation()", started + 1, 30s))
                << "the export never started";
            ASSERT_FALSE(awaitThePortalsDialog(++dialogs).empty());
            if (made.saved) {
                const std::string name = "conversation-" + std::to_string(run) + "-" + std::to_string(number + 1);
                ASSERT_NO_FATAL_FAILURE(saveInThePortalsDialog(folder / (name + "." + made.extension)));
            } else {
                runCommand({"xdotool", "key", "Escape"});
            }
            ASSERT_TRUE(waitForLogCount("[ExportManager] Export process completed", completed + 1, 120s));
            ASSERT_TRUE(testing::runMainLoopUntil([&] { return portalsDialog().empty(); }, 30s));
        }
        EXPECT_EQ(logCount("Export already in progress"), 0);
        quit();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 12);
}

// The desktop's portal, stopped as a busy or stuck program is, for as long as this lives.
class StoppedPortal {
public:
    StoppedPortal() {
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!bus) return;
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID",
            g_variant_new("(s)", "org.freedesktop.portal.Desktop"), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, nullptr);
        g_object_unref(bus);
        if (!reply) return;
        guint32 pid = 0;
        g_variant_get(reply, "(u)", &pid);
        g_variant_unref(reply);
        if (pid > 0 && kill(static_cast<pid_t>(pid), SIGSTOP) == 0) pid_ = static_cast<pid_t>(pid);
    }
    ~StoppedPortal() { resume(); }
    StoppedPortal(const StoppedPortal&) = delete;
    StoppedPortal& operator=(const StoppedPortal&) = delete;

    bool stopped() const { return pid_ > 0; }
    void resume() {
        if (pid_ > 0) kill(pid_, SIGCONT);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

// The desktop's portal answers only after the export's question has had its time: it was stopped
// for a while (or is slow to start). The user hears at once that the dialog did not open; the
// portal's dialog that opens once the portal answers is closed straight away, so no dialog stays
// whose Save writes nothing; and the next export asks in the portal's dialog as usual and saves.
TEST_F(DesktopSaveDialogEndToEndTest, ADialogThePortalOpensAfterItsTimeDoesNotStay) {
    server_.addPageFromFile("/", fs::path("export") / "late.html");
    const fs::path folder = home_.root() / "Documents";
    fs::create_directories(folder);
    ASSERT_NO_FATAL_FAILURE(launchAndShow());
    // The portal is running: one export cancelled in its dialog.
    ASSERT_FALSE(exportUpToThePortalsDialog(1).empty());
    runCommand({"xdotool", "key", "Escape"});
    ASSERT_TRUE(waitForLogCount("[ExportManager] Export process completed", 1));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return portalsDialog().empty(); }, 30s));

    StoppedPortal stopped;
    ASSERT_TRUE(stopped.stopped()) << "the portal's process was not found on the bus";
    ASSERT_NO_FATAL_FAILURE(exportFromTheSheet());
    const std::string failure = "Export failed: the desktop's save dialog did not open in time";
    ASSERT_TRUE(waitForLog(failure, 120s));
    EXPECT_TRUE(testing::accessibleTextShown(failure)) << "the user was not told";
    EXPECT_TRUE(waitForLogCount("[ExportManager] Export process completed", 2));

    stopped.resume();
    EXPECT_TRUE(waitForLog("The desktop's save dialog of a question that had ended was closed", 60s))
        << "the dialog the portal opened late was left open";
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return portalsDialog().empty(); }, 30s))
        << "the portal's dialog stayed";
    EXPECT_TRUE(ownSaveDialog().empty()) << "a second save dialog opened";
    EXPECT_TRUE(fs::is_empty(folder));

    // The next export asks as usual, and its Save writes the file.
    ASSERT_FALSE(exportUpToThePortalsDialog(3).empty());
    saveInThePortalsDialog(folder / "conversation.json");
}

}  // namespace
}  // namespace tavrin
