#pragma once

#include <filesystem>

namespace tavrin {

// Where the program keeps its files: $XDG_DATA_HOME/org.tavrin.Tavrin with "Profiles",
// "SlashCommands" and "Logs" inside. Each folder is computed and created once per process,
// on first use; a folder that cannot be created is still returned.
class AppDirectories {
public:
    static std::filesystem::path baseDirectory();
    static std::filesystem::path profilesDirectory();
    static std::filesystem::path slashCommandsDirectory();
    static std::filesystem::path logsDirectory();
    // $XDG_CACHE_HOME/org.tavrin.Tavrin (web caches); created on first use.
    static std::filesystem::path cacheDirectory();
    // $XDG_CONFIG_HOME/org.tavrin.Tavrin (the user defaults file); created on first use.
    static std::filesystem::path configDirectory();

    // Takes every access of others away from the program's folders and files (data, settings
    // and cache): folders 0700, files 0600 (an executable bit of the owner is kept). Links are
    // not followed. Returns how many entries were changed.
    static int restrictToOwner();

    // Forgets the computed folders so that a test can point XDG_* at a new temporary folder.
    static void resetForTesting();
};

}  // namespace tavrin
