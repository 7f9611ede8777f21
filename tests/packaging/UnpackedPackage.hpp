#pragma once

#include <gtest/gtest.h>

#include <glib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/BuildConfig.hpp"
#include "support/TempXdg.hpp"

namespace tavrin::testing {

// How a program run to its end finished.
struct Finished {
    bool started = false;
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program (looked up in PATH) to its end with `unset` removed from its environment.
inline Finished run(const std::vector<std::string>& argv, const std::vector<std::string>& unset = {}) {
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    gchar** environment = g_get_environ();
    for (const auto& name : unset) environment = g_environ_unsetenv(environment, name.c_str());
    Finished result;
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint wait = 0;
    GError* error = nullptr;
    result.started = g_spawn_sync(nullptr, args.data(), environment, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err,
                                  &wait, &error);
    if (result.started) {
        result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
        result.out = out ? out : "";
        result.err = err ? err : "";
    } else {
        result.err = error ? error->message : "";
        g_clear_error(&error);
    }
    g_free(out);
    g_free(err);
    g_strfreev(environment);
    return result;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The Debian package that the build folder's CPack configuration made (the PackageBuild test),
// unpacked into a temporary root as dpkg would install it, in a temporary home.
class UnpackedPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string prefix = std::string("tavrin_") + build::version + "_";
        for (const auto& entry : std::filesystem::directory_iterator(TAVRIN_PACKAGE_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) && name.ends_with(".deb")) package_ = entry.path();
        }
        ASSERT_FALSE(package_.empty()) << "no package of version " << build::version << " in " << TAVRIN_PACKAGE_DIR;
        Finished unpacked = run({"dpkg-deb", "-x", package_.string(), root().string()});
        ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    }

    std::filesystem::path root() const { return home_.root() / "root"; }
    std::filesystem::path usr() const { return root() / "usr"; }
    std::filesystem::path desktopEntry() const { return usr() / "share/applications/org.tavrin.Tavrin.desktop"; }

    // A field of the package's control file, without the line end.
    std::string field(const std::string& name) {
        Finished shown = run({"dpkg-deb", "-f", package_.string(), name});
        EXPECT_EQ(shown.status, 0) << shown.err;
        if (!shown.out.empty() && shown.out.back() == '\n') shown.out.pop_back();
        return shown.out;
    }

    TempXdg home_;
    std::filesystem::path package_;
};

}  // namespace tavrin::testing
