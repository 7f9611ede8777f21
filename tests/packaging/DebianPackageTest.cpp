/*
 * Inspects the built Debian package after UnpackedPackageTest has unpacked it into a temporary
 * root. It checks the package's file list, permissions and control fields, and the installed
 * update and metadata files. It also checks the validators' verdicts on the desktop entry and
 * metadata, and the installed program's answers to --version and --help with no display in its
 * environment. Control fields come from dpkg-deb through field. External tools run through run,
 * which reports whether they started, their exit status and their output.
 */
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "UnpackedPackage.hpp"
#include "core/BuildConfig.hpp"
#include "platform/updates/UpdateFeedChecker.hpp"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using DebianPackageTest = testing::UnpackedPackageTest;
using testing::Finished;
using testing::run;

TEST_F(DebianPackageTest, HoldsTheProgramAndItsDesktopFilesUnderUsrWithComputedDependencies) {
    std::set<std::string> files;
    // Collects every file under the root as a path relative to it, leaving directories out, so the
    // comparison below sees only files.
    for (const auto& entry : fs::recursive_directory_iterator(root())) {
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root()).string());
    }
    const std::set<std::string> expected = {
        "usr/bin/tavrin",
        "usr/libexec/tavrin/tavrin",
        "usr/share/applications/org.tavrin.Tavrin.desktop",
        "usr/share/icons/hicolor/scalable/apps/org.tavrin.Tavrin.svg",
        "usr/share/icons/hicolor/symbolic/apps/org.tavrin.Tavrin-symbolic.svg",
        "usr/share/metainfo/org.tavrin.Tavrin.metainfo.xml",
        "usr/share/org.tavrin.Tavrin/update.conf",
    };
    // Exact set equality: a file added to or dropped from the package fails here.
    EXPECT_EQ(files, expected);
    for (const char* program : {"bin/tavrin", "libexec/tavrin/tavrin"}) {
        // Checks the others-execute bit, so both programs can be run by users other than the
        // owner.
        EXPECT_NE(fs::status(usr() / program).permissions() & fs::perms::others_exec, fs::perms::none) << program;
    }

    EXPECT_EQ(field("Package"), "tavrin");
    EXPECT_EQ(field("Version"), build::version);
    // dpkg-shlibdeps named the libraries' packages, with their versions.
    const std::string depends = field("Depends");
    // Each needle ends in '(>=', so it matches only a dependency that carries a minimum version.
    for (const char* library : {"libgtk-4-1 (>=", "libwebkitgtk-6.0-4 (>=", "libsqlite3-0 (>=", "libc6 (>="}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from " << depends;
    }

    // The installed feed address is empty: the program leaves updates to the package manager.
    EXPECT_EQ(UpdateFeedChecker::configuredFeedURL({usr() / "share/org.tavrin.Tavrin/update.conf"}), std::nullopt);
    // The metadata names this release, and every placeholder was filled in.
    const std::string metainfo = testing::readFile(usr() / "share/metainfo/org.tavrin.Tavrin.metainfo.xml");
    EXPECT_NE(metainfo.find(std::string("<release version=\"") + build::version + "\""), std::string::npos);
    // Any '@' fails, so the metadata may hold no '@' at all, not even outside a placeholder.
    EXPECT_EQ(metainfo.find('@'), std::string::npos) << metainfo;
}

TEST_F(DebianPackageTest, InstalledDesktopEntryAndMetadataValidate) {
    Finished desktop = run({"desktop-file-validate", desktopEntry().string()});
    // started is false when the validator cannot be spawned, for example when it is not in PATH;
    // the status check would mean nothing then.
    ASSERT_TRUE(desktop.started) << desktop.err;
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    // Hints count too (two main categories, for one).
    EXPECT_EQ(desktop.out + desktop.err, "");

    // The whole tree: the metadata itself, and the desktop entry and icon it points at.
    Finished metadata = run({"appstreamcli", "validate-tree", "--no-net", "--no-color", root().string()});
    // validate-tree runs with --no-net, so the verdict does not depend on network access.
    ASSERT_TRUE(metadata.started) << metadata.err;
    EXPECT_EQ(metadata.status, 0) << metadata.out << metadata.err;
}

TEST_F(DebianPackageTest, InstalledProgramAnswersVersionAndHelpWithoutADisplay) {
    const std::string program = (usr() / "bin/tavrin").string();
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY"};

    // DISPLAY and WAYLAND_DISPLAY are removed from the environment, so the program must answer
    // without connecting to any display.
    Finished version = run({program, "--version"}, noDisplay);
    ASSERT_TRUE(version.started) << version.err;
    EXPECT_EQ(version.status, 0) << version.err;
    // Exact output: 'tavrin ', then build::version, then a single line end.
    EXPECT_EQ(version.out, std::string("tavrin ") + build::version + "\n");

    Finished help = run({program, "--help"}, noDisplay);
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
