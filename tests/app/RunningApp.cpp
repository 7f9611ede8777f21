#include "RunningApp.hpp"

#include "support/AccessibilityTree.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "core/UserDefaults.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"
#include "support/MainLoop.hpp"

namespace tavrin::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

int occurrences(const std::string& text, const std::string& line) {
    int count = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++count;
    return count;
}

}  // namespace

bool accessibleTextShown(const std::string& text, std::chrono::milliseconds timeout) {
    return runMainLoopUntil([&] { return AccessibilityTree::containsPart(".*", text); }, timeout);
}

void RunningAppTest::SetUp() {
    ASSERT_TRUE(windowManager_.running()) << "metacity is needed on the test display";
    DatabaseManager::removeAllCachedForTesting();
    ProfileManager::resetSharedForTesting();
    // A returning user with diagnostic logging on and a second profile.
    UserDefaults::standard().setBool("hasSeenOnboarding", true);
    UserDefaults::standard().setBool("diagnosticLoggingEnabled", true);
    ProfileManager::shared().createProfile("Work", "briefcase.fill");
}

void RunningAppTest::TearDown() {
    if (process_) {
        // It must have lived through the test, without freed widgets along the way.
        EXPECT_NE(g_subprocess_get_identifier(process_), nullptr) << "the program ended during the test";
        const std::string errors = errorOutput();
        EXPECT_EQ(errors.find("still has children left"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("2nd C++ wrapper"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("CRITICAL"), std::string::npos) << errors;
        g_subprocess_send_signal(process_, SIGTERM);
        g_subprocess_wait(process_, nullptr, nullptr);
        g_object_unref(process_);
    }
    DatabaseManager::removeAllCachedForTesting();
    ProfileManager::resetSharedForTesting();
}

void RunningAppTest::launch(const std::map<std::string, std::string>& environment) {
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
    for (const auto& [name, value] : environment)
        g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
    g_subprocess_launcher_set_stderr_file_path(launcher, (home_.root() / "stderr.txt").c_str());
    GError* error = nullptr;
    process_ = g_subprocess_launcher_spawn(launcher, &error, TAVRIN_BINARY, nullptr);
    g_object_unref(launcher);
    ASSERT_NE(process_, nullptr) << (error ? error->message : "");
}

std::string RunningAppTest::errorOutput() const { return readAll(home_.root() / "stderr.txt"); }

std::string RunningAppTest::diagnosticLog() const {
    std::string text;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(home_.appData() / "Logs", error)) text += readAll(entry.path());
    return text;
}

int RunningAppTest::logCount(const std::string& line) const { return occurrences(diagnosticLog(), line); }

bool RunningAppTest::waitForLog(const std::string& line, std::chrono::milliseconds timeout) {
    return runMainLoopUntil([&] { return diagnosticLog().find(line) != std::string::npos; }, timeout);
}

void RunningAppTest::waitUntilReady() {
    ASSERT_TRUE(runMainLoopUntil([&] { return !bus_.registeredItems().empty(); }, 60s));
    ASSERT_TRUE(runMainLoopUntil([&] { return server_.requestCount("/") >= 1; }, 60s));
    ASSERT_TRUE(waitForLog("[WebView] decidePolicyFor response"));
}

void RunningAppTest::activate() {
    GVariant* reply = bus_.call(bus_.registeredItems().back(), "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                "Activate", g_variant_new("(ii)", 640, 24));
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
}

void RunningAppTest::clickTrayMenuItem(const std::string& label) {
    const std::string service = bus_.registeredItems().back();
    GVariant* reply = bus_.call(service, "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                                g_variant_new("(ii@as)", 0, 1, g_variant_new_strv(nullptr, 0)));
    ASSERT_NE(reply, nullptr);
    guint32 revision = 0;
    GVariant* root = nullptr;
    g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
    GVariant* children = g_variant_get_child_value(root, 2);
    int id = -1;
    for (gsize i = 0; i < g_variant_n_children(children) && id < 0; ++i) {
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        int childId = 0;
        GVariant* properties = nullptr;
        GVariant* grandchildren = nullptr;
        g_variant_get(child, "(i@a{sv}@av)", &childId, &properties, &grandchildren);
        const gchar* text = nullptr;
        if (g_variant_lookup(properties, "label", "&s", &text) && label == text) id = childId;
        g_variant_unref(properties);
        g_variant_unref(grandchildren);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(children);
    g_variant_unref(root);
    g_variant_unref(reply);
    ASSERT_GE(id, 0) << "no menu entry " << label;
    GVariant* clicked = bus_.call(service, "/MenuBar", "com.canonical.dbusmenu", "Event",
                                  g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
    ASSERT_NE(clicked, nullptr);
    g_variant_unref(clicked);
}

void RunningAppTest::focusPresentation() {
    std::vector<std::string> ids;
    ASSERT_TRUE(runMainLoopUntil([&] { return !(ids = windowsNamed("^Tavrin$")).empty(); }, 30s));
    runCommand({"xdotool", "windowfocus", "--sync", ids.front()});
}

}  // namespace tavrin::testing
