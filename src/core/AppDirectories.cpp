#include "core/AppDirectories.hpp"

#include <glib.h>

#include <mutex>
#include <optional>
#include <system_error>

#include "core/BuildConfig.hpp"
#include "core/FatalError.hpp"

namespace tavrin {
namespace {

struct Folders {
    std::mutex mutex;
    std::optional<std::filesystem::path> base;
    std::optional<std::filesystem::path> profiles;
    std::optional<std::filesystem::path> slashCommands;
    std::optional<std::filesystem::path> logs;
    std::optional<std::filesystem::path> cache;
    std::optional<std::filesystem::path> config;
};

Folders& folders() {
    static Folders instance;
    return instance;
}

// The program's folders hold the user's sign-in, conversations and prompts: only the user may
// enter them, whatever the umask said when they were made.
constexpr auto ownerOnlyFolder = std::filesystem::perms::owner_all;
constexpr auto ownerOnlyFile = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

std::filesystem::path createQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    if (std::filesystem::create_directories(path, ignored)) {
        std::filesystem::permissions(path, ownerOnlyFolder, ignored);
    }
    return path;
}

// Takes group and other access away from `path` itself (never through a link).
int restrictEntry(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    const auto status = entry.symlink_status(error);
    if (error) return 0;
    using std::filesystem::perms;
    const auto wanted = status.type() == std::filesystem::file_type::directory ? ownerOnlyFolder : ownerOnlyFile;
    if (status.type() != std::filesystem::file_type::directory && status.type() != std::filesystem::file_type::regular) {
        return 0;
    }
    const auto open = perms::group_all | perms::others_all;
    if ((status.permissions() & open) == perms::none) return 0;
    std::filesystem::permissions(entry.path(), status.permissions() & ~open & (wanted | perms::owner_exec),
                                 std::filesystem::perm_options::replace | std::filesystem::perm_options::nofollow,
                                 error);
    return error ? 0 : 1;
}

// The XDG variable as it is now (GLib caches its own answer for the whole process);
// a relative value is invalid and ignored, as the base-directory rules say.
const char* xdgDirectory(const char* variable, const char* glibAnswer) {
    const char* value = g_getenv(variable);
    if (value != nullptr && g_path_is_absolute(value)) return value;
    return glibAnswer;
}

// The base folder, made on first use; nothing when no data folder can be found at all. Called
// with the lock held, so it must not log or stop: the caller does that after unlocking (the
// logger's writer thread asks for the "Logs" folder under the same lock).
std::optional<std::filesystem::path> baseLocked(Folders& f) {
    if (!f.base) {
        const char* root = xdgDirectory("XDG_DATA_HOME", g_get_user_data_dir());
        if (root == nullptr || *root == '\0' || !g_path_is_absolute(root)) return std::nullopt;
        f.base = createQuietly(std::filesystem::path(root) / build::appId);
    }
    return *f.base;
}

[[noreturn]] void noBaseDirectory() { fatalError("Unable to find application support directory."); }

std::filesystem::path subfolder(std::optional<std::filesystem::path> Folders::*member, const char* name) {
    auto& f = folders();
    {
        std::lock_guard lock(f.mutex);
        auto& slot = f.*member;
        if (slot) return *slot;
        if (auto base = baseLocked(f)) {
            slot = createQuietly(*base / name);
            return *slot;
        }
    }
    noBaseDirectory();
}

}  // namespace

std::filesystem::path AppDirectories::baseDirectory() {
    auto& f = folders();
    {
        std::lock_guard lock(f.mutex);
        if (auto base = baseLocked(f)) return *base;
    }
    noBaseDirectory();
}

std::filesystem::path AppDirectories::profilesDirectory() { return subfolder(&Folders::profiles, "Profiles"); }

std::filesystem::path AppDirectories::slashCommandsDirectory() {
    return subfolder(&Folders::slashCommands, "SlashCommands");
}

std::filesystem::path AppDirectories::logsDirectory() { return subfolder(&Folders::logs, "Logs"); }

std::filesystem::path AppDirectories::cacheDirectory() {
    auto& f = folders();
    std::lock_guard lock(f.mutex);
    if (!f.cache)
        f.cache =
            createQuietly(std::filesystem::path(xdgDirectory("XDG_CACHE_HOME", g_get_user_cache_dir())) / build::appId);
    return *f.cache;
}

std::filesystem::path AppDirectories::configDirectory() {
    auto& f = folders();
    std::lock_guard lock(f.mutex);
    if (!f.config)
        f.config = createQuietly(std::filesystem::path(xdgDirectory("XDG_CONFIG_HOME", g_get_user_config_dir())) /
                                 build::appId);
    return *f.config;
}

int AppDirectories::restrictToOwner() {
    int changed = 0;
    for (const auto& root : {baseDirectory(), configDirectory(), cacheDirectory()}) {
        std::error_code error;
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(root, error))) continue;
        changed += restrictEntry(std::filesystem::directory_entry(root, error));
        std::filesystem::recursive_directory_iterator entries(
            root, std::filesystem::directory_options::skip_permission_denied, error);
        for (; !error && entries != std::filesystem::recursive_directory_iterator(); entries.increment(error)) {
            changed += restrictEntry(*entries);
        }
    }
    return changed;
}

void AppDirectories::resetForTesting() {
    auto& f = folders();
    std::lock_guard lock(f.mutex);
    f.base.reset();
    f.profiles.reset();
    f.slashCommands.reset();
    f.logs.reset();
    f.cache.reset();
    f.config.reset();
}

}  // namespace tavrin
