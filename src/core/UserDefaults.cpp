/*
 * Keeps the user's typed settings in one key file, with one group per value type. The constructor
 * loads the file once, and `load` sets aside damaged or oversized content. Every setter goes
 * through `change`, which edits the in-memory key file under the mutex, writes the whole file
 * through the injected writer, and restores the earlier content when a reported write fails. After
 * that, outside the lock, it logs failures, emits `saveFailed_` and fires the changed keys'
 * signals. Readers share the same mutex, and `standard()` creates the process-wide store lazily.
 */
#include "core/UserDefaults.hpp"

#include <glibmm/base64.h>
#include <glibmm/fileutils.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "core/AppDirectories.hpp"
#include "core/AtomicFile.hpp"
#include "core/Logger.hpp"

namespace tavrin {
namespace {

// Each value type lives in its own group under this name. A key is kept in at most one group at a
// time, because every setter first erases it from the others.
constexpr const char* boolGroup = "bool";
constexpr const char* integerGroup = "integer";
constexpr const char* doubleGroup = "double";
constexpr const char* stringGroup = "string";
constexpr const char* dataGroup = "data";
// `contains()` and `eraseElsewhere()` both walk the groups in this order.
constexpr const char* allGroups[] = {boolGroup, integerGroup, doubleGroup, stringGroup, dataGroup};

// A larger file is not a defaults file anyone wrote: it is treated as damaged.
constexpr std::uintmax_t maximumFileSize = 16u * 1024u * 1024u;

// The temporary files of an atomic write are "<name>.XXXXXX" beside the file written.
bool isTemporaryFileOf(const std::filesystem::path& candidate, const std::filesystem::path& file) {
    // The name must be the stem plus exactly six ASCII letters or digits. For "defaults.ini" the
    // stem is "defaults.ini." (13 characters), so "defaults.ini.a1B2c3" (19 characters) matches.
    // "defaults.ini.corrupt" (20 characters) and "defaults.ini.corrupt.1" do not, so files moved
    // aside are never removed as temporaries.
    const std::string name = candidate.filename().string();
    const std::string stem = file.filename().string() + ".";
    if (name.size() != stem.size() + 6 || name.compare(0, stem.size(), stem) != 0) return false;
    for (std::size_t i = stem.size(); i < name.size(); ++i) {
        if (!g_ascii_isalnum(name[i])) return false;
    }
    return true;
}

// The default FileWriter, which the constructors use when no writer is injected.
void writeAtomically(const std::filesystem::path& file, const std::string& content) {
    // The file holds the user's settings, so it is readable by the user only.
    writeFileAtomically(file, content, 0600);
}

// A function-local static, so `standard()` and `resetStandardForTesting()` share one slot.
std::unique_ptr<UserDefaults>& standardSlot() {
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}

}  // namespace

// The plain constructor writes through `writeAtomically`.
UserDefaults::UserDefaults(std::filesystem::path file) : UserDefaults(std::move(file), writeAtomically) {}

// Public constructors log a load failure at once. Only `standard()` has to wait before logging.
UserDefaults::UserDefaults(std::filesystem::path file, FileWriter writer)
    : UserDefaults(std::move(file), std::move(writer), DeferLogging{}) {
    reportLoadFailure();
}

// Loads the file but keeps any failure in `loadFailure_` until `reportLoadFailure()` is called.
UserDefaults::UserDefaults(std::filesystem::path file, FileWriter writer, DeferLogging)
    : file_(std::move(file)), keyFile_(Glib::KeyFile::create()), writer_(std::move(writer)) {
    load();
}

UserDefaults& UserDefaults::standard() {
    static std::mutex creation;
    // Stays null when the store already exists, because that path returns from inside the lock.
    UserDefaults* created = nullptr;
    {
        std::lock_guard lock(creation);
        auto& slot = standardSlot();
        if (slot) return *slot;
        // The private constructor defers logging. A logger that reaches `standard()` while this
        // non-recursive mutex is held would wait on it.
        slot.reset(new UserDefaults(AppDirectories::configDirectory() / "defaults.ini", writeAtomically,
                                    DeferLogging{}));
        created = slot.get();
    }
    // Logged only now: the logger reads these defaults itself.
    created->reportLoadFailure();
    return *created;
}

void UserDefaults::resetStandardForTesting() { standardSlot().reset(); }

// Returns the path that writes and the temporary-file cleanup should use.
std::filesystem::path UserDefaults::writtenFile() const {
    // A link is written through, so it stays a link to the user's own file.
    std::error_code error;
    // A failed check counts as "not a link", and the path is used as it is.
    if (!std::filesystem::is_symlink(file_, error)) return file_;
    // Resolves the whole chain of links, and still works when the final target does not exist yet.
    auto target = std::filesystem::weakly_canonical(file_, error);
    return error ? file_ : target;
}

// Runs before every load, so a crash during one run's write is cleaned up by the next start.
void UserDefaults::removeStaleTemporaryFiles() {
    // Left behind when a process ended in the middle of a write; only this store makes them. A
    // recent one may be another running process's write in progress (a second `tavrin`, or the
    // forwarder of `tavrin --toggle`), so only those older than a write could take are removed.
    constexpr auto staleAfter = std::chrono::minutes(1);
    const auto now = std::filesystem::file_time_type::clock::now();
    // Temporaries are made beside the written file, which is the link's target when the file is a
    // link.
    const auto written = writtenFile();
    std::error_code error;
    // A missing folder (a first start, for example) leaves nothing to clean.
    std::filesystem::directory_iterator entries(written.parent_path(), error);
    if (error) return;
    for (const auto& entry : entries) {
        // `is_regular_file` follows links, so the separate link check keeps a link to a regular
        // file from being removed.
        if (!isTemporaryFileOf(entry.path(), written) || !entry.is_regular_file(error) || entry.is_symlink(error)) {
            continue;
        }
        const auto modified = entry.last_write_time(error);
        // With the one-minute limit, a temporary file last written 30 s ago is kept and one
        // written 90 s ago is removed. A file whose time cannot be read is kept.
        if (error || now - modified < staleAfter) continue;
        // Removal errors are ignored, and the file is looked at again at the next load.
        std::filesystem::remove(entry.path(), error);
    }
}

void UserDefaults::load() {
    removeStaleTemporaryFiles();
    std::error_code error;
    // A file that is known to be absent means a fresh start, with nothing logged. If the check
    // itself failed, reading is attempted so the real error gets reported.
    if (!std::filesystem::exists(file_, error) && !error) return;
    std::string content;
    std::string damage;
    std::error_code sizeError;
    // When the size cannot be read, this check is skipped and the read below reports the problem.
    const auto size = std::filesystem::file_size(file_, sizeError);
    if (!sizeError && size > maximumFileSize) {
        damage = "larger than 16 MiB";
    } else {
        try {
            content = Glib::file_get_contents(file_.string());
        } catch (const Glib::FileError& readError) {
            // Not damage: the file may be whole and only out of reach (permissions, a folder in
            // its place). It stays as it is, and nothing is saved over it.
            unreadable_ = readError.what();
            // Makes every later `change()` fail without writing, so the unread file is never
            // replaced.
            readOnly_ = true;
            loadFailure_ = "[UserDefaults] Could not read " + file_.string() + " (" + *unreadable_ +
                           "); left it as it is";
            // The store stays empty in memory for this run.
            return;
        }
        try {
            // Without comments: GKeyFile keeps blank lines as comments and adds its own separator
            // on every save, so the file would grow by a line at each write.
            keyFile_->load_from_data(content, Glib::KeyFile::Flags::NONE);
            // A successful parse is the only path that leaves the file where it is.
            return;
        } catch (const Glib::Error& parseError) {
            damage = parseError.what();
        }
    }
    // Drops anything a failed parse may have left half-loaded.
    keyFile_ = Glib::KeyFile::create();
    // Never over an earlier damaged file: "defaults.ini.corrupt", then ".corrupt.1", ...
    auto aside = file_;
    aside += ".corrupt";
    // Uses `symlink_status`, so a dangling link also counts as a taken name. A status error yields
    // `none`, which counts as free.
    auto taken = [&error](const std::filesystem::path& path) {
        const auto type = std::filesystem::symlink_status(path, error).type();
        return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
    };
    // If ".corrupt" and ".corrupt.1" already exist, n reaches 2 and the file is moved to
    // ".corrupt.2".
    for (int n = 1; taken(aside) && n < 1000; ++n) {
        aside = file_;
        aside += ".corrupt." + std::to_string(n);
    }
    std::error_code renameError;
    std::filesystem::rename(file_, aside, renameError);
    // The message and the `readOnly_` flag depend on whether the damaged file could be moved.
    if (renameError) {
        // The file stays where it is; saving over it would lose it, so this store saves nothing.
        readOnly_ = true;
        loadFailure_ = "[UserDefaults] Could not read " + file_.string() + " (" + damage + ") nor move it aside (" +
                       renameError.message() + "); started empty and will not save over it";
    } else {
        loadFailure_ = "[UserDefaults] Could not read " + file_.string() + " (" + damage + "); moved it aside as " +
                       aside.string() + " and started empty";
    }
}

// Logs a load failure once; clearing it makes any later call do nothing.
void UserDefaults::reportLoadFailure() {
    if (loadFailure_.empty()) return;
    Logger::shared().error(loadFailure_);
    loadFailure_.clear();
}

// Returns the stored text unescaped. Checking the group and key first makes an absent key answer
// nullopt instead of throwing.
std::optional<Glib::ustring> UserDefaults::raw(const char* group, const std::string& key) const {
    std::lock_guard lock(mutex_);
    try {
        if (!keyFile_->has_group(group) || !keyFile_->has_key(group, key)) return std::nullopt;
        return keyFile_->get_value(group, key);
    } catch (const Glib::Error&) {
        return std::nullopt;
    }
}

// Only the exact words "true" and "false" count; "1" or "yes" give the fallback.
bool UserDefaults::boolForKey(const std::string& key, bool fallback) const {
    const auto value = raw(boolGroup, key);
    if (!value) return fallback;
    if (*value == "true") return true;
    if (*value == "false") return false;
    return fallback;
}

// A value stored under another type sits in another group, so `raw` finds nothing here.
std::int64_t UserDefaults::integerForKey(const std::string& key, std::int64_t fallback) const {
    const auto value = raw(integerGroup, key);
    // `strtoll` reads "" as 0 with nothing left over, so an empty value must be caught first.
    if (!value || value->empty()) return fallback;
    // Cleared so that an out-of-range value is told apart by ERANGE.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(value->c_str(), &end, 10);
    // Trailing characters make "12abc" give the fallback, and "99999999999999999999" overflows to
    // ERANGE, which also gives the fallback. Leading blanks are accepted by `strtoll`, so " 42"
    // reads as 42.
    if (errno != 0 || *end != '\0') return fallback;
    return parsed;
}

double UserDefaults::doubleForKey(const std::string& key, double fallback) const {
    const auto value = raw(doubleGroup, key);
    if (!value || value->empty()) return fallback;
    char* end = nullptr;
    // `g_ascii_strtod` always uses '.', so "1.5" reads the same under every locale.
    const double parsed = g_ascii_strtod(value->c_str(), &end);
    if (*end != '\0') return fallback;
    return parsed;
}

// Uses `get_string`, which undoes the escaping `set_string` applies (line breaks, for example),
// unlike the raw value the other getters read.
std::string UserDefaults::stringForKey(const std::string& key, const std::string& fallback) const {
    std::lock_guard lock(mutex_);
    try {
        if (!keyFile_->has_group(stringGroup) || !keyFile_->has_key(stringGroup, key)) return fallback;
        return keyFile_->get_string(stringGroup, key);
    } catch (const Glib::Error&) {
        return fallback;
    }
}

// An empty stored value decodes to empty Data rather than nullopt.
std::optional<UserDefaults::Data> UserDefaults::dataForKey(const std::string& key) const {
    const auto value = raw(dataGroup, key);
    if (!value) return std::nullopt;
    const std::string decoded = Glib::Base64::decode(*value);
    return Data(decoded.begin(), decoded.end());
}

bool UserDefaults::contains(const std::string& key) const {
    for (const char* group : allGroups) {
        if (raw(group, key)) return true;
    }
    return false;
}

// Writes exactly the two words `boolForKey` accepts.
bool UserDefaults::setBool(const std::string& key, bool value) {
    return store(key, boolGroup, value ? "true" : "false");
}

bool UserDefaults::setInteger(const std::string& key, std::int64_t value) {
    return store(key, integerGroup, std::to_string(value));
}

// `g_ascii_dtostr` writes with '.' and enough digits for `g_ascii_strtod` to read back the same
// double.
bool UserDefaults::setDouble(const std::string& key, double value) {
    char buffer[G_ASCII_DTOSTR_BUF_SIZE];
    return store(key, doubleGroup, g_ascii_dtostr(buffer, sizeof buffer, value));
}

// Bypasses `store()` so the value is escaped by `set_string` and read back by `get_string`.
bool UserDefaults::setString(const std::string& key, const std::string& value) {
    return change(key, [&] {
        eraseElsewhere(key, stringGroup);
        keyFile_->set_string(stringGroup, key, value);
    });
}

// Failure::logged keeps the edit in memory when the write fails.
bool UserDefaults::rememberString(const std::string& key, const std::string& value) {
    return change(std::vector<std::string>{key}, Failure::logged, [&] {
        eraseElsewhere(key, stringGroup);
        keyFile_->set_string(stringGroup, key, value);
    });
}

bool UserDefaults::setData(const std::string& key, const Data& value) {
    return store(key, dataGroup, Glib::Base64::encode(std::string(value.begin(), value.end())));
}

// Writes the file and fires the key's signal even when the key was not stored.
bool UserDefaults::remove(const std::string& key) {
    return change(key, [&] { eraseEverywhere(key); });
}

// The keys are gathered first so that `change()` can fire each one's signal after the single
// write.
bool UserDefaults::setDataForKeys(const std::vector<std::pair<std::string, std::optional<Data>>>& values) {
    std::vector<std::string> keys;
    for (const auto& entry : values) keys.push_back(entry.first);
    return change(keys, [&] {
        for (const auto& [key, value] : values) {
            // An empty optional removes the key from every group.
            if (!value) {
                eraseEverywhere(key);
                continue;
            }
            eraseElsewhere(key, dataGroup);
            keyFile_->set_value(dataGroup, key, Glib::Base64::encode(std::string(value->begin(), value->end())));
        }
    });
}

std::string UserDefaults::lastSaveError() const {
    std::lock_guard lock(mutex_);
    return lastSaveError_;
}

// The first request creates the key's signal. `change()` only emits signals that already exist, so
// keys nobody watches cost nothing.
sigc::signal<void()>& UserDefaults::signalChanged(const std::string& key) { return signals_[key]; }

bool UserDefaults::store(const std::string& key, const char* group, const Glib::ustring& value) {
    return change(key, [&] {
        eraseElsewhere(key, group);
        keyFile_->set_value(group, key, value);
    });
}

// A null kept group means no group is spared.
void UserDefaults::eraseEverywhere(const std::string& key) { eraseElsewhere(key, nullptr); }

void UserDefaults::eraseElsewhere(const std::string& key, const char* keptGroup) {
    for (const char* group : allGroups) {
        // Compares the text, since the same group name may arrive from a different pointer.
        if (keptGroup && std::string_view(group) == keptGroup) continue;
        try {
            if (keyFile_->has_group(group) && keyFile_->has_key(group, key)) keyFile_->remove_key(group, key);
        } catch (const Glib::Error&) {
        }
    }
}

// Single-key and multi-key calls both report failures through `saveFailed_` and undo the edit.
bool UserDefaults::change(const std::string& key, const std::function<void()>& edit) {
    return change(std::vector<std::string>{key}, Failure::reported, edit);
}

bool UserDefaults::change(const std::vector<std::string>& keys, const std::function<void()>& edit) {
    return change(keys, Failure::reported, edit);
}

bool UserDefaults::change(const std::vector<std::string>& keys, Failure failed, const std::function<void()>& edit) {
    std::string failure;
    {
        std::lock_guard lock(mutex_);
        // A snapshot of the whole file, taken before the edit so a reported failure can restore
        // it.
        const std::string before = keyFile_->to_data();
        edit();
        // A read-only store never calls the writer. The failure message names only the file.
        if (readOnly_) {
            const std::string name = file_.filename().string();
            failure = unreadable_ ? name + " could not be read" : name + " is damaged and could not be moved aside";
        } else {
            try {
                // Writes to the link's target when the file is a link.
                writer_(writtenFile(), keyFile_->to_data());
            } catch (const Glib::Error& error) {
                failure = error.what();
            } catch (const std::exception& error) {
                failure = error.what();
            }
        }
        // A logged failure keeps the edited value in memory, and the next successful write carries
        // it into the file.
        if (!failure.empty() && failed == Failure::reported) {
            // Memory holds only what the file holds: the change is undone.
            auto restored = Glib::KeyFile::create();
            try {
                // An empty snapshot restores an empty store.
                if (!before.empty()) restored->load_from_data(before, Glib::KeyFile::Flags::NONE);
            } catch (const Glib::Error&) {
            }
            keyFile_ = restored;
        }
        // Also clears the previous error after a successful write.
        lastSaveError_ = failure;
    }
    // Outside the lock: the logger reads the defaults, and observers may read them too.
    if (!failure.empty()) {
        Logger::shared().error("[UserDefaults] Could not save " + file_.string() + ": " + failure);
        if (failed == Failure::reported) {
            saveFailed_.emit(failure);
            // A reported failure fires no change signals, because nothing changed.
            return false;
        }
    }
    // Also reached after a logged failure: the value did change in memory, so observers are told,
    // but the call still answers false.
    for (const auto& key : keys) {
        if (auto found = signals_.find(key); found != signals_.end()) found->second.emit();
    }
    return failure.empty();
}

}  // namespace tavrin
