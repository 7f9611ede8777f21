#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <glibmm/keyfile.h>
#include <sigc++/signal.h>

namespace tavrin {

// The user defaults: typed values by key in a key file, one group per type. An absent key, or
// a key stored with another type, reads as the caller's default. Every set rewrites the file
// atomically (temporary file, then rename) and fires the key's change signal on the calling
// (main) thread. A file that cannot be read or parsed is moved aside as "<name>.corrupt" (or
// "<name>.corrupt.1", ... when that name is taken), an error is logged and the store starts
// empty; nothing the user had is overwritten. A file over 16 MiB counts as unreadable. A
// symbolic link is written through to its target. Reads are safe from any thread.
class UserDefaults {
public:
    using Data = std::vector<std::uint8_t>;

    explicit UserDefaults(std::filesystem::path file);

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

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, std::int64_t value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void setData(const std::string& key, const Data& value);
    void remove(const std::string& key);

    // Fires after the key's value was set or removed.
    sigc::signal<void()>& signalChanged(const std::string& key);

    const std::filesystem::path& file() const { return file_; }

private:
    struct DeferLogging {};
    UserDefaults(std::filesystem::path file, DeferLogging);
    void load();
    void removeStaleTemporaryFiles();
    std::filesystem::path writtenFile() const;
    void reportLoadFailure();
    void store(const std::string& key, const char* group, const Glib::ustring& value);
    void eraseEverywhere(const std::string& key);
    // Removes the key from every group but `keptGroup`, where setting it again keeps its place.
    void eraseElsewhere(const std::string& key, const char* keptGroup);
    void persistAndNotify(const std::string& key);
    std::optional<Glib::ustring> raw(const char* group, const std::string& key) const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Glib::RefPtr<Glib::KeyFile> keyFile_;
    std::map<std::string, sigc::signal<void()>> signals_;
    // Why the file could not be loaded, until it has been logged.
    std::string loadFailure_;
    // Set when an unreadable file could not be moved aside: nothing is saved over it.
    bool readOnly_ = false;
};

}  // namespace tavrin
