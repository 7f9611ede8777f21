/*
 * Tests a persistent typed key-value store kept in a text file with [type] groups and key=value
 * lines, normally found under the XDG config folder. Each test gets a fresh temporary XDG root and
 * captures the log, so the files and messages start empty. The tests cover defaults for absent or
 * mistyped keys, round trips through a fresh instance, how corrupt and unreadable files are
 * handled, failed writes made through an injected writer, replacing the file by a new inode,
 * output whose bytes stay the same across runs, and per-key change signals. Re-reading is always
 * done by constructing a second UserDefaults on the same path, which shows what is actually on
 * disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>
#include <sstream>

#include "support/LogCapture.hpp"
#include "core/UserDefaults.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::TempXdg;

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates parent folders first, so tests can plant files where the store has not yet written
// anything.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The fixture members are rebuilt for every test, so each test sees its own temporary config
// folder and an empty log capture.
class UserDefaultsTest : public ::testing::Test {
protected:
    TempXdg xdg;
    LogCapture logs;
    // The path that the shared standard store is expected to use inside the temporary config
    // folder.
    fs::path file() const { return xdg.appConfig() / "defaults.ini"; }
};

TEST_F(UserDefaultsTest, StandardStoreLivesInTheConfigFolder) {
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.file(), file());
    // Setting a value is what creates the file; until then, it is not on disk.
    defaults.setBool("hasSeenOnboarding", true);
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(UserDefaultsTest, AbsentKeysReadAsTheStatedDefault) {
    UserDefaults defaults(file());
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_TRUE(defaults.boolForKey("missing", true));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_EQ(defaults.integerForKey("missing", 42), 42);
    EXPECT_EQ(defaults.doubleForKey("missing"), 0.0);
    EXPECT_EQ(defaults.doubleForKey("missing", 1.5), 1.5);
    EXPECT_EQ(defaults.stringForKey("missing"), "");
    EXPECT_EQ(defaults.stringForKey("missing", "fallback"), "fallback");
    // Missing data comes back as an empty optional rather than as an empty byte vector, so it can
    // be told apart from a stored empty blob.
    EXPECT_FALSE(defaults.dataForKey("missing").has_value());
    EXPECT_FALSE(defaults.contains("missing"));
    // Reading creates nothing.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(UserDefaultsTest, EveryTypeRoundTripsThroughTheFile) {
    // The round trip below needs these bytes, including newline, '=' and '[', to come back
    // unchanged out of a line-based text file.
    const UserDefaults::Data bytes = {0x00, 0xff, 0x10, '\n', '=', '[', 0x80};
    {
        UserDefaults defaults(file());
        defaults.setBool("flag", true);
        defaults.setBool("off", false);
        // -9007199254740993 has no exact double, and 4294967295 is above the signed 32-bit
        // maximum, so the equality checks hold only if integers keep full 64-bit precision.
        defaults.setInteger("count", -9007199254740993LL);
        defaults.setInteger("big", 4294967295LL);
        defaults.setDouble("ratio", 0.1);
        // The string holds a newline, brackets, '=', ';' and a backslash, all of which mean
        // something in the file's syntax, so they must be escaped and restored.
        defaults.setString("text", "line one\nline two; [group] key=value \\ \xc3\xa9");
        defaults.setString("empty", "");
        defaults.setData("blob", bytes);
        defaults.setData("emptyBlob", {});
    }
    UserDefaults reread(file());
    EXPECT_TRUE(reread.boolForKey("flag"));
    EXPECT_FALSE(reread.boolForKey("off", true));
    EXPECT_EQ(reread.integerForKey("count"), -9007199254740993LL);
    EXPECT_EQ(reread.integerForKey("big"), 4294967295LL);
    // Exact equality with 0.1 requires the double to be written with enough digits to parse back
    // to the same bits.
    EXPECT_EQ(reread.doubleForKey("ratio"), 0.1);
    EXPECT_EQ(reread.stringForKey("text"), "line one\nline two; [group] key=value \\ \xc3\xa9");
    EXPECT_TRUE(reread.contains("empty"));
    EXPECT_EQ(reread.stringForKey("empty", "fallback"), "");
    ASSERT_TRUE(reread.dataForKey("blob").has_value());
    EXPECT_EQ(*reread.dataForKey("blob"), bytes);
    ASSERT_TRUE(reread.dataForKey("emptyBlob").has_value());
    EXPECT_TRUE(reread.dataForKey("emptyBlob")->empty());
}

TEST_F(UserDefaultsTest, DoublesDoNotDependOnTheLocale) {
    UserDefaults defaults(file());
    defaults.setDouble("ratio", 2.5);
    // Looks for a dot decimal separator in the raw file, whatever locale this run uses.
    EXPECT_NE(readFile(file()).find("ratio=2.5"), std::string::npos);
}

TEST_F(UserDefaultsTest, AValueOfAnotherTypeReadsAsTheDefault) {
    UserDefaults defaults(file());
    defaults.setInteger("number", 7);
    // The key holds an integer, so the bool reader returns the caller's default, true; contains
    // still reports the key, because it ignores the type.
    EXPECT_TRUE(defaults.boolForKey("number", true));
    EXPECT_EQ(defaults.stringForKey("number", "fallback"), "fallback");
    EXPECT_EQ(defaults.doubleForKey("number", 1.5), 1.5);
    EXPECT_FALSE(defaults.dataForKey("number").has_value());
    EXPECT_TRUE(defaults.contains("number"));

    defaults.setString("text", "12");
    // A string that looks like a number is not converted; the integer read gives the default.
    EXPECT_EQ(defaults.integerForKey("text", -1), -1);
    EXPECT_FALSE(defaults.boolForKey("text"));
}

TEST_F(UserDefaultsTest, SettingAKeyWithAnotherTypeReplacesItsValue) {
    UserDefaults defaults(file());
    defaults.setString("key", "text");
    defaults.setInteger("key", 3);
    // After the second set, only the integer remains, both in memory and in the re-read file, so a
    // key never holds two typed values at once.
    EXPECT_EQ(defaults.integerForKey("key"), 3);
    EXPECT_EQ(defaults.stringForKey("key", "gone"), "gone");
    UserDefaults reread(file());
    EXPECT_EQ(reread.integerForKey("key"), 3);
    EXPECT_EQ(reread.stringForKey("key", "gone"), "gone");
}

TEST_F(UserDefaultsTest, HandWrittenValuesThatDoNotParseReadAsTheDefault) {
    // Keys sit under a group named for their type; "yes" in [bool] is the only value here that
    // parses cleanly.
    writeFile(file(),
              "[bool]\nmaybe=perhaps\nyes=true\n"
              "[integer]\nhalf=12abc\nhuge=99999999999999999999999\nempty=\n"
              "[double]\nnotANumber=1.5x\n");
    UserDefaults defaults(file());
    EXPECT_TRUE(defaults.boolForKey("maybe", true));
    EXPECT_FALSE(defaults.boolForKey("maybe", false));
    EXPECT_TRUE(defaults.boolForKey("yes"));
    EXPECT_EQ(defaults.integerForKey("half", 5), 5);
    // A partly numeric value, a value too large for 64 bits and an empty value are all rejected
    // whole, and each reads as the default.
    EXPECT_EQ(defaults.integerForKey("huge", 5), 5);
    EXPECT_EQ(defaults.integerForKey("empty", 5), 5);
    EXPECT_EQ(defaults.doubleForKey("notANumber", 2.0), 2.0);
    // A readable file is not moved aside.
    EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
}

TEST_F(UserDefaultsTest, RemoveForgetsTheKeyInTheFileToo) {
    UserDefaults defaults(file());
    defaults.setBool("flag", true);
    defaults.remove("flag");
    EXPECT_FALSE(defaults.contains("flag"));
    // A fresh instance reads the file, which shows that remove rewrote the file and not only
    // memory.
    EXPECT_FALSE(UserDefaults(file()).contains("flag"));
}

TEST_F(UserDefaultsTest, ACorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string garbage = "this is [not a key file\n\x01\x02=\n[";
    writeFile(file(), garbage);

    UserDefaults defaults(file());
    EXPECT_FALSE(defaults.contains("anything"));
    // The unparseable file is renamed, not copied, so the original path no longer exists.
    EXPECT_FALSE(fs::exists(file()));
    const fs::path aside = file().string() + ".corrupt";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(readFile(aside), garbage);
    EXPECT_TRUE(logs.contains("3", "[UserDefaults] Could not read"));
    // The log names the new path of the moved file, so a user can find it.
    EXPECT_TRUE(logs.containsText(aside.string()));

    // The next set writes a new file and leaves the old one alone.
    defaults.setBool("flag", true);
    EXPECT_TRUE(UserDefaults(file()).boolForKey("flag"));
    // The fresh save goes to the original path, and the file that was moved aside keeps its bytes.
    EXPECT_EQ(readFile(aside), garbage);
}

TEST_F(UserDefaultsTest, AnEarlierCorruptFileIsNotOverwritten) {
    const fs::path aside = file().string() + ".corrupt";
    writeFile(aside, "first");
    writeFile(file(), "[second");
    UserDefaults defaults(file());
    EXPECT_EQ(readFile(aside), "first");
    // When ".corrupt" is already taken, the next free name adds ".1", so an earlier corrupt file
    // is never lost.
    EXPECT_EQ(readFile(file().string() + ".corrupt.1"), "[second");
}

TEST_F(UserDefaultsTest, TheStandardStoreLogsItsCorruptFileToo) {
    writeFile(file(), "[broken");
    // The shared instance loads from the same path as file(), so the planted broken file gets the
    // same handling there.
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.contains("anything"));
    EXPECT_TRUE(fs::exists(file().string() + ".corrupt"));
    EXPECT_TRUE(logs.contains("3", "[UserDefaults] Could not read"));
}

// A file that cannot be read is not damage: it may be whole and only out of reach. It stays
// where it is, untouched, the store says why, and nothing is saved over it.
TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsLeftAloneAndNothingIsSavedOverIt) {
    struct Case {
        const char* name;
        std::function<bool()> makeUnreadable;  // false when this run cannot make it so
    };
    const Case cases[] = {
        {"no permission",
         [&] {
             writeFile(file(), "[bool]\nflag=true\n");
             ::chmod(file().c_str(), 0);
             // A nonzero return from access means the file really cannot be read, so the case can
             // go ahead.
             return ::access(file().c_str(), R_OK) != 0;  // root reads any file
         }},
        {"a folder in its place",
         [&] {
             // A folder at the file's path cannot be read as a file.
             fs::create_directories(file() / "inside");
             return true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(file(), ignored);
        // Skips a case this environment cannot set up instead of failing it.
        if (!c.makeUnreadable()) continue;
        UserDefaults defaults(file());
        // unreadable() holds a non-empty reason whenever the file existed but could not be read.
        ASSERT_TRUE(defaults.unreadable().has_value());
        EXPECT_FALSE(defaults.unreadable()->empty());
        EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
        // A set on an unreadable store returns false and leaves memory unchanged, so the file
        // there is never overwritten.
        EXPECT_FALSE(defaults.setBool("other", true));
        EXPECT_FALSE(defaults.contains("other"));
        // The unreadable file or folder remains in place; it was neither moved to ".corrupt" nor
        // deleted.
        EXPECT_TRUE(fs::exists(file()));
        EXPECT_TRUE(logs.containsText("left it as it is"));
        ::chmod(file().c_str(), 0600);
    }
    std::error_code ignored;
    fs::remove_all(file(), ignored);
}

// A write that fails is reported to the caller, and memory keeps only what the file holds: the
// change is undone, its observers hear nothing, the failure's observers hear why.
TEST_F(UserDefaultsTest, AFailedWriteChangesNothingAndSaysWhy) {
    bool diskFull = false;
    // The second constructor argument replaces the real file writer, so throwing here stands in
    // for a failed write without needing a real disk.
    UserDefaults defaults(file(), [&](const fs::path& path, const std::string& content) {
        if (diskFull) throw std::runtime_error("No space left on device");
        writeFile(path, content);
    });
    // Both saves succeed before the failure is switched on, which gives the cases a known state on
    // disk.
    ASSERT_TRUE(defaults.setBool("kept", true));
    ASSERT_TRUE(defaults.setString("name", "before"));
    int changes = 0;
    std::vector<std::string> failures;
    defaults.signalChanged("name").connect([&] { ++changes; });
    defaults.signalChanged("kept").connect([&] { ++changes; });
    defaults.signalSaveFailed().connect([&](const std::string& reason) { failures.push_back(reason); });

    diskFull = true;
    struct Case {
        const char* name;
        std::function<bool()> change;
    };
    const Case cases[] = {
        {"set", [&] { return defaults.setString("name", "after"); }},
        {"another type", [&] { return defaults.setInteger("name", 3); }},
        {"remove", [&] { return defaults.remove("kept"); }},
        {"new key", [&] { return defaults.setData("list", {1, 2}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each kind of change returns false, and memory afterwards matches the file again: the old
        // string, the old bool and no "list" key.
        EXPECT_FALSE(c.change());
        EXPECT_EQ(defaults.stringForKey("name"), "before");
        EXPECT_TRUE(defaults.boolForKey("kept"));
        EXPECT_FALSE(defaults.contains("list"));
        EXPECT_EQ(defaults.lastSaveError(), "No space left on device");
    }
    // No per-key change signal fired for any of the four failed changes.
    EXPECT_EQ(changes, 0);
    // The save-failed signal fired once per failed change, four times in all, each time with the
    // writer's message.
    EXPECT_EQ(failures, std::vector<std::string>(4, "No space left on device"));
    EXPECT_TRUE(logs.contains("3", "[UserDefaults] Could not save"));
    EXPECT_EQ(UserDefaults(file()).stringForKey("name"), "before");

    // Once the disk has room again, the next change is saved whole.
    diskFull = false;
    EXPECT_TRUE(defaults.setString("name", "after"));
    // A successful save clears lastSaveError.
    EXPECT_TRUE(defaults.lastSaveError().empty());
    EXPECT_EQ(UserDefaults(file()).stringForKey("name"), "after");
    // "kept" survived the failed remove, so the saved file holds the whole state and not just the
    // latest key.
    EXPECT_TRUE(UserDefaults(file()).boolForKey("kept"));
}

// The real writer on a full disk and on a read-only folder (where this run may mount them).
TEST_F(UserDefaultsTest, AFullOrReadOnlyDiskIsReportedByTheRealWriter) {
    // Mounting a small tmpfs needs root; other runs skip this test.
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small or read-only folder needs root";
    const fs::path mount = xdg.root() / "small";
    fs::create_directories(mount);
    struct Case {
        const char* name;
        const char* options;
    };
    // A 16 KiB filesystem cannot hold the 64 KiB string, and a read-only mount refuses any write.
    for (const Case& c : {Case{"full", "size=16k"}, Case{"read-only", "size=64k,ro"}}) {
        SCOPED_TRACE(c.name);
        const std::string mountCommand = std::string("mount -t tmpfs -o ") + c.options + " tmpfs " + mount.string();
        if (std::system(mountCommand.c_str()) != 0) GTEST_SKIP() << "this machine does not let tests mount";
        {
            const fs::path settings = mount / "defaults.ini";
            UserDefaults defaults(settings);
            std::string reason;
            defaults.signalSaveFailed().connect([&](const std::string& why) { reason = why; });
            // Larger than the whole disk.
            EXPECT_FALSE(defaults.setString("big", std::string(64 * 1024, 'x')));
            // Said of the user's file, by its name alone: no temporary file, no folders.
            EXPECT_EQ(reason.rfind("defaults.ini: ", 0), 0u) << reason;
            // The reason must not contain the mount folder's path.
            EXPECT_EQ(reason.find(mount.string()), std::string::npos) << reason;
            EXPECT_FALSE(defaults.contains("big"));
            // A failed first save leaves no partial file at the target path.
            EXPECT_FALSE(fs::exists(settings));
        }
        EXPECT_EQ(std::system(("umount " + mount.string()).c_str()), 0);
    }
}

TEST_F(UserDefaultsTest, EverySetReplacesTheFileAtomically) {
    UserDefaults defaults(file());
    defaults.setString("name", "first");
    const std::string before = readFile(file());
    // A second name for the file as it is now: an in-place rewrite would change it too.
    const fs::path link = xdg.root() / "defaults-before.ini";
    // The hard link keeps the old inode alive under a second name, so its content shows whether
    // the old bytes were touched.
    fs::create_hard_link(file(), link);
    struct stat oldInfo {};
    ASSERT_EQ(::stat(file().c_str(), &oldInfo), 0);

    defaults.setString("name", "second");

    struct stat newInfo {};
    ASSERT_EQ(::stat(file().c_str(), &newInfo), 0);
    // A new inode at the same path means the save wrote a new file and renamed it into place.
    EXPECT_NE(oldInfo.st_ino, newInfo.st_ino) << "the file was rewritten in place, not replaced";
    EXPECT_EQ(readFile(link), before);
    EXPECT_EQ(UserDefaults(file()).stringForKey("name"), "second");

    // No temporary file is left behind.
    std::vector<std::string> names;
    // Only the settings file should remain in the config folder, so a temporary file from the save
    // must not be left beside it.
    for (const auto& entry : fs::directory_iterator(xdg.appConfig())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"defaults.ini"});
}

TEST_F(UserDefaultsTest, SavingTheSameValuesAgainLeavesTheSameBytes) {
    // Every type, set again by later runs of the program that read the file first.
    auto setAll = [](UserDefaults& defaults) {
        defaults.setBool("useFloatingWindowMode", true);
        defaults.setInteger("globalHotkeyCarbonKeyCode", 40);
        defaults.setDouble("scale", 1.25);
        defaults.setString("TavrinFloatingWindow", "10 20 500 700");
        defaults.setData("blob", {1, 2, 3});
        defaults.setBool("hasSeenOnboarding", true);
    };
    {
        UserDefaults first(file());
        setAll(first);
    }
    const std::string saved = readFile(file());
    for (int run = 0; run < 3; ++run) {
        UserDefaults again(file());
        setAll(again);
        // Setting a value equal to the one already stored must not change the file's bytes either.
        again.setBool("useFloatingWindowMode", true);
        // Each run reads the file, sets the same values and must write identical bytes, so the
        // output order and number formatting stay stable across runs.
        EXPECT_EQ(readFile(file()), saved) << "run " << run;
    }
}

TEST_F(UserDefaultsTest, TheChangeSignalFiresPerKeyAfterTheFileIsWritten) {
    UserDefaults defaults(file());
    int otherChanges = 0;
    // What the file holds each time the signal fires.
    std::vector<bool> storedWhenSignalled;
    defaults.signalChanged("flag").connect(
        [&] { storedWhenSignalled.push_back(UserDefaults(file()).boolForKey("flag", true)); });
    defaults.signalChanged("other").connect([&] { ++otherChanges; });

    defaults.setBool("flag", false);
    // The signal saw false already on disk, so it fires only after the file is written.
    EXPECT_EQ(storedWhenSignalled, std::vector<bool>{false});
    defaults.setInteger("unrelated", 1);
    // Setting another key does not fire this key's signal.
    EXPECT_EQ(storedWhenSignalled.size(), 1u);
    defaults.remove("flag");
    // true here means "flag" was already gone from the file when the remove signal fired.
    EXPECT_EQ(storedWhenSignalled, (std::vector<bool>{false, true}));
    EXPECT_EQ(otherChanges, 0);
}

TEST_F(UserDefaultsTest, AMissingConfigFolderIsCreatedOnTheFirstSet) {
    const fs::path nested = xdg.root() / "deep" / "er" / "defaults.ini";
    // None of the folders in this path exist yet, and the first set must create all of them.
    UserDefaults defaults(nested);
    defaults.setBool("flag", true);
    EXPECT_TRUE(UserDefaults(nested).boolForKey("flag"));
}

}  // namespace
}  // namespace tavrin
