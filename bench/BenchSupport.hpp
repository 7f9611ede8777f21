#pragma once

// What the library benchmarks share: a throw-away home for the program's files, and the
// percentile line they print.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <glib.h>

#include "core/AppDirectories.hpp"
#include "core/UserDefaults.hpp"
#include "storage/DatabaseManager.hpp"
#include "storage/ProfileManager.hpp"

namespace tavrin::bench {

// A temporary home with XDG data, config and cache folders, removed again at the end.
class TemporaryHome {
public:
    TemporaryHome() {
        gchar* dir = g_dir_make_tmp("tavrin-bench-XXXXXX", nullptr);
        if (!dir) std::abort();
        path_ = dir;
        g_free(dir);
        for (const char* sub : {"data", "config", "cache"}) std::filesystem::create_directories(path_ / sub);
        setenv("XDG_DATA_HOME", (path_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (path_ / "cache").c_str(), 1);
        AppDirectories::resetForTesting();
        UserDefaults::resetStandardForTesting();
        ProfileManager::resetSharedForTesting();
        DatabaseManager::removeAllCachedForTesting();
    }
    ~TemporaryHome() {
        DatabaseManager::removeAllCachedForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One line: the title, then p50 and p99 of the times in microseconds.
inline void reportPercentiles(const char* title, std::vector<double> micros, int titleWidth = 52) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    std::printf("%-*s p50 %9.1f us   p99 %9.1f us   (n=%zu)\n", titleWidth, title, at(0.50), at(0.99), micros.size());
}

}  // namespace tavrin::bench
