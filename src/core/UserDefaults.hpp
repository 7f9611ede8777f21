#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glibmm/keyfile.h>
#include <sigc++/signal.h>

namespace tavrin {

// The user defaults: typed values by key in a key file, one group per type. An absent key, or
// a key stored with another type, reads as the caller's default. Every set rewrites the file
// atomically (temporary file, then rename) and fires the key's change signal on the calling
// (main) thread. A set whose write fails leaves the value as it was (in memory too), answers
// false and fires signalSaveFailed with the reason instead. A file that was read and does not
// parse is moved aside as "<name>.corrupt" (or "<name>.corrupt.1", ... when that name is
// taken), an error is logged and the store starts empty; a file over 16 MiB counts as damaged.
// A file that cannot be read at all (permissions, not a file) is left alone: unreadable() says
// why, and nothing is saved over it. A symbolic link is written through to its target. Reads
// are safe from any thread.
class UserDefaults {
public:
    using Data = std::vector<std::uint8_t>;
    // Replaces the file's whole content atomically, or throws what went wrong.
    using FileWriter = std::function<void(const std::filesystem::path& file, const std::string& content)>;

    explicit UserDefaults(std::filesystem::path file);
    // With another way to write the file (tests inject failures of the disk here).
    UserDefaults(std::filesystem::path file, FileWriter writer);

    // The process's store: $XDG_CONFIG_HOME/org.tavrin.Tavrin/defaults.ini.
    static UserDefaults& standard();
    // Drops the process's store so the next standard() reads the file again (tests).
    static void resetStandardForTesting();

    bool boolForKey(const std::string& key, bool fallback = false) const;
    std::int64_t integerForKey(const std::string& key, std::int64_t fallback = 0) const;
    double doubleForKey(const std::string& key, double fallback = 0.0) const;
    std::string stringForKey(const std::string& key, const std::string& fallback = {}) const;
    std::optional<Data> dataForKey(const std::string& key) const;
    bool contains(const std::string& key) const;

    // Each answers whether the change reached the file; on false nothing changed.
    bool setBool(const std::string& key, bool value);
    bool setInteger(const std::string& key, std::int64_t value);
    bool setDouble(const std::string& key, double value);
    bool setString(const std::string& key, const std::string& value);
    // A value the program only remembers for the user's convenience (the last settings tab):
    // like setString, but a failed write is logged, not reported through signalSaveFailed, and the
    // value is still kept for this run (and written with the next change that can be saved).
    bool rememberString(const std::string& key, const std::string& value);
    bool setData(const std::string& key, const Data& value);
    bool remove(const std::string& key);
    // Sets (a value) or removes (none) several data keys in one write: the file holds all of
    // the changes or none of them.
    bool setDataForKeys(const std::vector<std::pair<std::string, std::optional<Data>>>& values);

    // Fires after the key's value was set or removed (and written).
    sigc::signal<void()>& signalChanged(const std::string& key);
    // Fires with the reason when a change could not be written (and so was not made). The
    // reason names the file by its name ("defaults.ini: Permission denied").
    sigc::signal<void(const std::string& reason)>& signalSaveFailed() { return saveFailed_; }
    // Why the last change could not be written; empty after a change that was.
    std::string lastSaveError() const;

    // Why the file is there but could not be read (nothing is ever saved over it then).
    const std::optional<std::string>& unreadable() const { return unreadable_; }

    const std::filesystem::path& file() const { return file_; }

private:
    struct DeferLogging {};
    UserDefaults(std::filesystem::path file, FileWriter writer, DeferLogging);
    void load();
    void removeStaleTemporaryFiles();
    std::filesystem::path writtenFile() const;
    void reportLoadFailure();
    bool store(const std::string& key, const char* group, const Glib::ustring& value);
    // Runs `change` on the key file and writes it; undoes the change when the write fails.
    bool change(const std::string& key, const std::function<void()>& edit);
    bool change(const std::vector<std::string>& keys, const std::function<void()>& edit);
    enum class Failure { reported, logged };
    bool change(const std::vector<std::string>& keys, Failure failed, const std::function<void()>& edit);
    void eraseEverywhere(const std::string& key);
    // Removes the key from every group but `keptGroup`, where setting it again keeps its place.
    void eraseElsewhere(const std::string& key, const char* keptGroup);
    std::optional<Glib::ustring> raw(const char* group, const std::string& key) const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Glib::RefPtr<Glib::KeyFile> keyFile_;
    FileWriter writer_;
    std::map<std::string, sigc::signal<void()>> signals_;
    sigc::signal<void(const std::string&)> saveFailed_;
    std::string lastSaveError_;
    std::optional<std::string> unreadable_;
    // Why the file could not be loaded, until it has been logged.
    std::string loadFailure_;
    // Set when an unreadable file could not be moved aside: nothing is saved over it.
    bool readOnly_ = false;
};

}  // namespace tavrin
