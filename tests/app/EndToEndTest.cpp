#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

    void quit() {
        if (!process_) return;
        g_subprocess_send_signal(process_, SIGTERM);
        g_subprocess_wait(process_, nullptr, nullptr);
        g_object_unref(process_);
        process_ = nullptr;
    }

    // Ctrl+Shift+P, then Return: the picker switches to the other profile.
    void switchProfileWithThePicker() {
        focusPresentation();
        run({"xdotool", "key", "--clearmodifiers", "ctrl+shift+p"});
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return !windowsNamed("^Switch Profile$").empty(); }, 30s));
        run({"xdotool", "windowfocus", "--sync", windowsNamed("^Switch Profile$").front()});
        run({"xdotool", "key", "Return"});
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

// The sign-in lives in cookies: each profile's come back in the next run, and never cross.
TEST_F(EndToEndTest, EachProfileIsStillSignedInAfterARestart) {
    // The Gemini page signs the visitor in with a one-year cookie the first time it is shown.
    std::ifstream index(testing::FixtureServer::defaultRoot() / "index.html");
    std::string page((std::istreambuf_iterator<char>(index)), std::istreambuf_iterator<char>());
    const std::string signIn =
        "<script>if (document.cookie.indexOf('session=') < 0) document.cookie = 'session=' + "
        "Math.random().toString(36).slice(2) + '; max-age=31536000; path=/';</script></body>";
    page.replace(page.rfind("</body>"), 7, signIn);
    server_.addPage("/", page);

    auto sessionOf = [](const std::string& cookie) {
        const auto at = cookie.find("session=");
        return at == std::string::npos ? std::string() : cookie.substr(at + 8, cookie.find(';', at) - at - 8);
    };
    auto pageLoads = [&] { return server_.cookiesSent("/").size(); };
    std::string defaultSession;
    std::string workSession;

    // First run: the default profile's page, then the other profile's, each signed in anew.
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pageLoads() >= 1; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] Page finished loading"));
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    switchProfileWithThePicker();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pageLoads() >= 2; }, 60s));
    testing::runMainLoopFor(3s);  // the second page sets its cookie
    EXPECT_EQ(server_.cookiesSent("/")[1], "") << "the other profile must not see the default profile's cookie";
    quit();

    // Second run: each profile sends back its own cookie, and only its own.
    const auto before = pageLoads();
    launch();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pageLoads() >= before + 1; }, 60s));
    defaultSession = sessionOf(server_.cookiesSent("/")[before]);
    EXPECT_FALSE(defaultSession.empty()) << "the default profile was signed out by the restart";
    activate();
    ASSERT_TRUE(waitForLog("Popover is hidden, showing it"));
    switchProfileWithThePicker();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pageLoads() >= before + 2; }, 60s));
    workSession = sessionOf(server_.cookiesSent("/")[before + 1]);
    EXPECT_FALSE(workSession.empty()) << "the other profile was signed out by the restart";
    EXPECT_NE(defaultSession, workSession);
    EXPECT_EQ(server_.cookiesSent("/")[before + 1].find(defaultSession), std::string::npos);
}

}  // namespace
}  // namespace tavrin
