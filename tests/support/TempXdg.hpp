#pragma once

#include <filesystem>

namespace tavrin::testing {

// A temporary home for one test: XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME point
// into a fresh folder, and the process-wide folder and defaults caches are reset.
// Everything is removed and reset again when it goes out of scope.
class TempXdg {
public:
    TempXdg();
    ~TempXdg();
    TempXdg(const TempXdg&) = delete;
    TempXdg& operator=(const TempXdg&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path dataHome() const { return root_ / "data"; }
    std::filesystem::path configHome() const { return root_ / "config"; }
    std::filesystem::path cacheHome() const { return root_ / "cache"; }
    // The application's own folders inside them.
    std::filesystem::path appData() const;
    std::filesystem::path appConfig() const;

private:
    std::filesystem::path root_;
};

}  // namespace tavrin::testing
