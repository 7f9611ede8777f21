/*
 * Checks the file-revealing helper against a fake file manager served on the session bus, and
 * checks its failure reporting when neither a file manager nor a folder application is present.
 * FakeFileManager registers a ShowItems method at the helper's object path, claims the helper's
 * bus name and records each URI it receives. Tests must wait for the name to be owned before
 * calling the helper. The second test runs only where no default application handles folders.
 */
#include <gtest/gtest.h>
#include <gio/gio.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/files/FileManagerReveal.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

// A file manager on the test's private session bus that records what it was asked to show.
class FakeFileManager {
public:
    FakeFileManager() {
        // Without a session bus the constructor stops here, leaving every handle zero so the
        // destructor frees nothing and the test skips.
        bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!bus_) return;
        static const char* xml =
            "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
            "<arg type='as' name='URIs' direction='in'/><arg type='s' name='StartupId' direction='in'/>"
            "</method></interface></node>";
        info_ = g_dbus_node_info_new_for_xml(xml, nullptr);
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer self) {
                if (g_strcmp0(method, "ShowItems") == 0) {
                    GVariantIter* uris = nullptr;
                    const gchar* startup = nullptr;
                    // "as" yields an iterator that must be freed; "&s" borrows the startup id
                    // without copying it.
                    g_variant_get(parameters, "(as&s)", &uris, &startup);
                    const gchar* uri = nullptr;
                    while (g_variant_iter_next(uris, "&s", &uri))
                        static_cast<FakeFileManager*>(self)->shown.push_back(uri);
                    g_variant_iter_free(uris);
                }
                // Every call, ShowItems or not, gets an empty reply so the caller's request
                // completes.
                g_dbus_method_invocation_return_value(invocation, nullptr);
            },
            nullptr,
            nullptr,
            {}};
        // The XML declares a single interface, so interfaces[0] is the FileManager1 interface.
        registration_ = g_dbus_connection_register_object(bus_, FileManagerReveal::objectPath, info_->interfaces[0],
                                                          &vtable, this, nullptr, nullptr);
        // The owned flag flips only once the bus grants the name; the test waits on it before
        // calling the helper.
        owner_ = g_bus_own_name_on_connection(
            bus_, FileManagerReveal::busName, G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeFileManager*>(self)->owned = true; },
            nullptr, this, nullptr);
    }
    ~FakeFileManager() {
        // Releases in reverse order of acquisition, skipping any step that never happened.
        if (owner_) g_bus_unown_name(owner_);
        if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
        if (info_) g_dbus_node_info_unref(info_);
        if (bus_) g_object_unref(bus_);
    }

    bool available() const { return bus_ != nullptr; }
    bool owned = false;
    std::vector<std::string> shown;

private:
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* info_ = nullptr;
    guint registration_ = 0;
    guint owner_ = 0;
};

TEST(FileManagerRevealTest, AsksTheFileManagerToSelectTheFile) {
    FakeFileManager fileManager;
    if (!fileManager.available()) GTEST_SKIP() << "needs a session bus";
    // Until the name is owned, a ShowItems call would have no one to answer it.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return fileManager.owned; }));

    std::optional<FileManagerReveal::Result> result;
    FileManagerReveal::showItem("/tmp/Slash Commands/caf\xC3\xA9 notes.txt",
                                [&](const FileManagerReveal::Result& outcome) { result = outcome; });
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->shownSelected);
    EXPECT_EQ(result->failure, "");
    EXPECT_EQ(fileManager.shown, std::vector<std::string>{"file:///tmp/Slash%20Commands/caf%C3%A9%20notes.txt"});
}

// With no file manager on the bus and no application for folders, the user hears why nothing
// opened instead of the request vanishing into the log.
TEST(FileManagerRevealTest, WithNoFileManagerNorFolderApplicationTheRevealerSaysWhy) {
    // An installed folder application would open a real window instead of producing a failure, so
    // the test does not run there.
    if (GAppInfo* opener = g_app_info_get_default_for_type("inode/directory", FALSE)) {
        g_object_unref(opener);
        GTEST_SKIP() << "this machine has an application for folders, which the test would open";
    }
    std::vector<std::string> reasons;
    auto reveal = FileManagerReveal::reportingFailures([&](const std::string& reason) { reasons.push_back(reason); });
    reveal("/tmp/Slash Commands/notes.txt");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !reasons.empty(); }));
    // Only a non-empty reason is required, not any particular text.
    EXPECT_NE(reasons.front(), "");
    EXPECT_EQ(FileManagerReveal::failureText("why"), "Could not show the file: why");
}

}  // namespace
}  // namespace tavrin
