#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/BuildConfig.hpp"
#include "platform/updates/UpdateFeedChecker.hpp"
#include "support/TempXdg.hpp"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

struct Finished {
    bool started = false;
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end with `unset` removed from its environment.
Finished run(const std::vector<std::string>& argv, const std::vector<std::string>& unset = {}) {
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    gchar** environment = g_get_environ();
    for (const auto& name : unset) environment = g_environ_unsetenv(environment, name.c_str());
    Finished result;
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint wait = 0;
    GError* error = nullptr;
    result.started = g_spawn_sync(nullptr, args.data(), environment, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err,
                                  &wait, &error);
    if (result.started) {
        result.status = g_spawn_check_wait_status(wait, nullptr) ? 0 : (WIFEXITED(wait) ? WEXITSTATUS(wait) : -1);
        result.out = out ? out : "";
        result.err = err ? err : "";
    } else {
        result.err = error ? error->message : "";
        g_clear_error(&error);
    }
    g_free(out);
    g_free(err);
    g_strfreev(environment);
    return result;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The package that the build folder's CPack configuration made (the PackageBuild test),
// unpacked into a folder of its own as dpkg would install it.
class DebianPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(TAVRIN_PACKAGE_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(std::string("tavrin_") + build::version + "_") && name.ends_with(".deb")) {
                package_ = entry.path();
            }
        }
        ASSERT_FALSE(package_.empty()) << "no package of version " << build::version << " in " << TAVRIN_PACKAGE_DIR;
        Finished unpacked = run({"dpkg-deb", "-x", package_.string(), root().string()});
        ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    }

    fs::path root() const { return home_.root() / "root"; }
    fs::path usr() const { return root() / "usr"; }

    std::string field(const std::string& name) {
        Finished shown = run({"dpkg-deb", "-f", package_.string(), name});
        EXPECT_EQ(shown.status, 0) << shown.err;
        return shown.out;
    }

    testing::TempXdg home_;
    fs::path package_;
};

TEST_F(DebianPackageTest, HoldsTheProgramAndItsDesktopFilesUnderUsrWithComputedDependencies) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root())) {
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root()).string());
    }
    const std::set<std::string> expected = {
        "usr/bin/tavrin",
        "usr/share/applications/org.tavrin.Tavrin.desktop",
        "usr/share/icons/hicolor/scalable/apps/org.tavrin.Tavrin.svg",
        "usr/share/icons/hicolor/symbolic/apps/org.tavrin.Tavrin-symbolic.svg",
        "usr/share/metainfo/org.tavrin.Tavrin.metainfo.xml",
        "usr/share/org.tavrin.Tavrin/update.conf",
    };
    EXPECT_EQ(files, expected);
    EXPECT_TRUE((fs::status(usr() / "bin/tavrin").permissions() & fs::perms::others_exec) != fs::perms::none);

    EXPECT_EQ(field("Package"), "tavrin\n");
    EXPECT_EQ(field("Version"), std::string(build::version) + "\n");
    // dpkg-shlibdeps named the libraries' packages, with versions.
    const std::string depends = field("Depends");
    for (const char* library : {"libgtk-4-1 (>=", "libwebkitgtk-6.0-4 (>=", "libsqlite3-0 (>=", "libc6 (>="}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from " << depends;
    }

    // The installed feed address is empty: the program leaves updates to the package manager.
    EXPECT_EQ(UpdateFeedChecker::configuredFeedURL({usr() / "share/org.tavrin.Tavrin/update.conf"}), std::nullopt);
    // The metadata names this release.
    const std::string metainfo = readFile(usr() / "share/metainfo/org.tavrin.Tavrin.metainfo.xml");
    EXPECT_NE(metainfo.find(std::string("<release version=\"") + build::version + "\""), std::string::npos);
    EXPECT_EQ(metainfo.find('@'), std::string::npos) << "a placeholder was left unfilled";
}

TEST_F(DebianPackageTest, InstalledDesktopEntryAndMetadataValidate) {
    Finished desktop =
        run({"desktop-file-validate", (usr() / "share/applications/org.tavrin.Tavrin.desktop").string()});
    ASSERT_TRUE(desktop.started) << desktop.err;
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    EXPECT_EQ(desktop.out + desktop.err, "") << "hints count too";

    // The whole tree: the metadata itself, and the desktop entry and icon it points at.
    Finished metadata = run({"appstreamcli", "validate-tree", "--no-net", "--no-color", root().string()});
    ASSERT_TRUE(metadata.started) << metadata.err;
    EXPECT_EQ(metadata.status, 0) << metadata.out << metadata.err;
}

TEST_F(DebianPackageTest, InstalledProgramAnswersVersionAndHelpWithoutADisplay) {
    const fs::path program = usr() / "bin/tavrin";
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY"};

    Finished version = run({program.string(), "--version"}, noDisplay);
    ASSERT_TRUE(version.started) << version.err;
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string("tavrin ") + build::version + "\n");

    Finished help = run({program.string(), "--help"}, noDisplay);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with("Usage: tavrin")) << help.out;
    for (const char* option : {"--toggle", "--version", "--help"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option << " missing from " << help.out;
    }
    // Answered before anything started: no folders, no log, no settings.
    EXPECT_TRUE(fs::is_empty(home_.dataHome()));
    EXPECT_TRUE(fs::is_empty(home_.configHome()));
}

}  // namespace
}  // namespace tavrin
