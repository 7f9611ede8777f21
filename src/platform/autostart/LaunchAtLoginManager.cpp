#include "platform/autostart/LaunchAtLoginManager.hpp"

#include <glib.h>
#include <unistd.h>

#include <system_error>

#include "core/AppDirectories.hpp"
#include "core/AtomicFile.hpp"
#include "core/Logger.hpp"

namespace tavrin {

namespace {

// The `tavrin` command that starts this program: the program lives in libexec/tavrin/ below
// the prefix or the build tree, the command in the prefix's bin/ or at the build tree's top.
std::string launchCommand() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "tavrin";
    const auto prefix = program.parent_path().parent_path().parent_path();
    for (const auto& command : {prefix / "bin" / "tavrin", prefix / "tavrin"}) {
        if (std::filesystem::is_regular_file(command, error)) return command.string();
    }
    return program.string();
}

// The Exec key's quoting rules: plain when nothing needs escaping, else double quotes with
// the reserved characters escaped.
std::string execArgument(const std::string& path) {
    bool plain = !path.empty();
    for (char c : path) {
        if (!(g_ascii_isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+')) plain = false;
    }
    if (plain) return path;
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // "%" starts a field code, even inside quotes.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

LaunchAtLoginManager::LaunchAtLoginManager(std::optional<std::filesystem::path> entryFile, std::string executable)
    : entryFile_(std::move(entryFile)), executable_(executable.empty() ? launchCommand() : std::move(executable)) {}

LaunchAtLoginManager& LaunchAtLoginManager::shared() {
    static LaunchAtLoginManager* instance = [] {
        auto* manager = new LaunchAtLoginManager();
        MainQueue::async(manager->lifetime_.wrap([manager]() { manager->refreshStatus(); }));
        return manager;
    }();
    return *instance;
}

std::filesystem::path LaunchAtLoginManager::entryFile() const {
    if (entryFile_) return *entryFile_;
    return AppDirectories::configDirectory().parent_path() / "autostart" / entryFileName;
}

std::string LaunchAtLoginManager::entryText() const {
    // The key file escapes backslashes once more on its own.
    std::string exec = execArgument(executable_);
    std::string escaped;
    for (char c : exec) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tavrin\n"
           "Comment=Gemini companion in the tray\n"
           "Exec=" +
           escaped +
           "\n"
           "Icon=org.tavrin.Tavrin\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool LaunchAtLoginManager::entryIsActive() const {
    GKeyFile* file = g_key_file_new();
    bool active = g_key_file_load_from_file(file, entryFile().c_str(), G_KEY_FILE_NONE, nullptr);
    if (active) {
        const char* group = G_KEY_FILE_DESKTOP_GROUP;
        GError* error = nullptr;
        if (g_key_file_get_boolean(file, group, G_KEY_FILE_DESKTOP_KEY_HIDDEN, &error)) active = false;
        g_clear_error(&error);
        gboolean enabled = g_key_file_get_boolean(file, group, "X-GNOME-Autostart-enabled", &error);
        if (!error && !enabled) active = false;
        g_clear_error(&error);
    }
    g_key_file_free(file);
    return active;
}

void LaunchAtLoginManager::refreshStatus() {
    bool now = entryIsActive();
    if (now == isEnabled_) return;
    isEnabled_ = now;
    changed_.emit();
}

bool LaunchAtLoginManager::writeEntry(std::string& error) const {
    // A line break (or any control character) cannot be written into one key of the entry.
    for (char c : executable_) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
            error = "the program's path holds a control character";
            return false;
        }
    }
    try {
        writeFileAtomically(entryFile(), entryText(), 0644);
    } catch (const FileWriteError& failure) {
        error = failure.what();
        return false;
    }
    return true;
}

bool LaunchAtLoginManager::removeEntry(std::string& error) const {
    std::error_code code;
    std::filesystem::remove(entryFile(), code);
    if (code) {
        error = FileWriteError(entryFile(), code.value()).what();
        return false;
    }
    return true;
}

void LaunchAtLoginManager::toggle() {
    // Decide from the entry on disk, not the published flag, so two quick toggles undo each other.
    std::string error;
    const bool enable = !entryIsActive();
    if (enable ? writeEntry(error) : removeEntry(error)) {
        Logger::shared().info(enable ? "Launch at Login enabled." : "Launch at Login disabled.");
    } else {
        Logger::shared().error("Failed to toggle Launch at Login: " + error);
        failed_.emit(error);
    }
    MainQueue::async(lifetime_.wrap([this]() { refreshStatus(); }));
}

}  // namespace tavrin
