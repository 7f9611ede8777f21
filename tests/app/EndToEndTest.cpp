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

    // Presses a control, or types into a window, through the accessibility tree.
    bool accessibility(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"/usr/bin/python3", TAVRIN_ATSPI_CONTROL};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<const char*> args;
        for (const auto& arg : argv) args.push_back(arg.c_str());
        args.push_back(nullptr);
        GSubprocess* process = g_subprocess_newv(args.data(), G_SUBPROCESS_FLAGS_NONE, nullptr);
        if (!process) return false;
        g_subprocess_wait(process, nullptr, nullptr);
        const bool ok = g_subprocess_get_if_exited(process) && g_subprocess_get_exit_status(process) == 0;
        g_object_unref(process);
        return ok;
    }

    // Exports the open conversation as a user does: Ctrl+E, the format by its key (Alt+P, Alt+J),
    // Save, then the file's name in the save dialog and Save there.
    void exportConversation(const std::string& formatKey, const fs::path& file) {
        // The presentation may have closed while the save dialog had the focus: bring it back.
        if (!testing::runMainLoopUntil([&] { return !windowsNamed("^Tavrin$").empty(); }, 5s)) activate();
        focusPresentation();
        run({"xdotool", "key", "--clearmodifiers", "ctrl+e"});
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Export Conversation$").empty(); }, 30s));
        run({"xdotool", "windowfocus", "--sync", windowsNamed("^Export Conversation$").front()});
        run({"xdotool", "key", "--clearmodifiers", formatKey});
        ASSERT_TRUE(accessibility({"click", "Export Conversation", "Save"}));
        // The sheet closes; the export reads the page, then the save dialog asks for the file.
        ASSERT_TRUE(waitForLog("Showing save dialog with ", 120s));
        ASSERT_TRUE(accessibility({"type", "Export Conversation", file.string()}));
        ASSERT_TRUE(accessibility({"click", "Export Conversation", "Save"}));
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

TEST_F(EndToEndTest, ExportSavesTheOpenConversationAsJSONAndAsPDF) {
    // The site shows a long conversation that renders its older messages as the user scrolls up.
    std::ifstream page(testing::FixtureServer::defaultRoot() / "export" / "conversation.html");
    std::stringstream html;
    html << page.rdbuf();
    server_.addPage("/", html.str());
    const fs::path folder = home_.root() / "Documents";
    fs::create_directories(folder);

    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    ASSERT_TRUE(waitForLog("Prompt field focused successfully"));

    exportConversation("alt+j", folder / "conversation.json");
    ASSERT_TRUE(waitForLog("Conversation saved to: " + (folder / "conversation.json").string(), 60s));
    ASSERT_TRUE(waitForLog("[ExportManager] Export process completed"));
    std::ifstream json(folder / "conversation.json");
    std::stringstream bytes;
    bytes << json.rdbuf();
    const std::string text = bytes.str();
    // Every message once, in order: 100 prompts and 100 answers, the repeated "yes" five times.
    auto count = [&](const std::string& needle) {
        int n = 0;
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\"u\" : \"user\""), 100);
    EXPECT_EQ(count("\"u\" : \"bot\""), 100);
    EXPECT_EQ(count("\"t\" : \"yes\""), 5);
    EXPECT_EQ(count("long shared preamble"), 2);
    const auto first = text.find("Question 1: where does the conversation begin?");
    const auto last = text.find("Answer 100: the conversation ends here.");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(first, text.find("Question 2:"));
    EXPECT_LT(text.find("Question 99:"), last);

    // PDF: the program fetches images over HTTPS from public addresses only, so the loopback
    // site's two images are left out and counted in the notice.
    exportConversation("alt+p", folder / "conversation.pdf");
    ASSERT_TRUE(waitForLog("Conversation saved to: " + (folder / "conversation.pdf").string(), 120s));
    const std::string pdf = run({"pdftotext", (folder / "conversation.pdf").string(), "-"});
    EXPECT_NE(pdf.find("Question 1: where does the conversation begin?"), std::string::npos);
    EXPECT_NE(pdf.find("Answer 100: the conversation ends here."), std::string::npos);
    EXPECT_TRUE(waitForLog("Downloaded 0 images to "));
    EXPECT_EQ(server_.requestCount("/export/red.png"), 1);  // only the page's own load
    testing::runMainLoopFor(500ms);
    saveScreenshot(fs::path(TAVRIN_ARTIFACTS_DIR) / "presentation-export-done.png");
    EXPECT_FALSE(g_subprocess_get_if_exited(process_));  // still running
}

}  // namespace
}  // namespace tavrin
