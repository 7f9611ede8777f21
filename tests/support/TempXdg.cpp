/*
 * Gives each test a fresh temporary home: it makes a uniquely named folder with data, config and
 * cache subfolders and points the three XDG variables of the process at them. It then clears the
 * process-wide caches so that their next use reads the new variables. The destructor clears those
 * caches again before it deletes the folder, so nothing built over a deleted home is used
 * afterwards.
 */
#include "support/TempXdg.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <glib.h>

#include "core/AppDirectories.hpp"
#include "core/DiagnosticLogWriter.hpp"
#include "storage/ProfileManager.hpp"
#include "support/SharedProfiles.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin::testing {

namespace {
// Each of these caches was filled from the XDG variables that were set before. Resetting all three
// makes the next use build them again from the current home.
void resetProcessState() {
    testing::resetSharedProfiles();
    UserDefaults::resetStandardForTesting();
    AppDirectories::resetForTesting();
}
}  // namespace

TempXdg::TempXdg() {
    GError* error = nullptr;
    // g_dir_make_tmp puts a unique name in place of XXXXXX inside the system temporary folder and
    // returns a newly allocated path, or null with error set.
    gchar* dir = g_dir_make_tmp("tavrin-test-XXXXXX", &error);
    if (!dir) {
        std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("cannot make a temporary folder: " + message);
    }
    // root_ keeps its own copy of the path, so the GLib string can be freed at once.
    root_ = dir;
    g_free(dir);
    std::filesystem::create_directories(dataHome());
    std::filesystem::create_directories(configHome());
    std::filesystem::create_directories(cacheHome());
    // An overwrite flag of 1 replaces any value the test runner had set. The reset below has to
    // come after this, so that the caches pick up the new values.
    setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    setenv("XDG_CACHE_HOME", cacheHome().c_str(), 1);
    resetProcessState();
}

TempXdg::~TempXdg() {
    resetProcessState();
    // Because remove_all is given an error code, it reports failure there instead of throwing out
    // of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempXdg::appData() const { return dataHome() / "org.tavrin.Tavrin"; }
std::filesystem::path TempXdg::appConfig() const { return configHome() / "org.tavrin.Tavrin"; }

}  // namespace tavrin::testing
