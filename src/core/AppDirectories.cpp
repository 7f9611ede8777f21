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

std::filesystem::path createQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return path;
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
