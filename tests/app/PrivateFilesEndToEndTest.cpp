#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/EndToEndFixture.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Every entry below `root` that the group or others may read, write or enter.
std::vector<std::string> openToOthers(const fs::path& root) {
    std::vector<std::string> open;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const auto status = fs::symlink_status(it->path(), error);
        if (error || fs::is_symlink(status)) continue;
        if ((status.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
            open.push_back(it->path().string());
    }
    return open;
}

// A user whose programs make files readable by all (file mask 022) signs in on a first launch:
// what the program and its web engine make in that session (website data, the cookie store)
// is theirs alone from the start, not only after the next launch tightens it.
TEST_F(EndToEndTest, WhatAFirstSessionMakesIsTheUsersAloneFromTheStart) {
    const mode_t usersMask = ::umask(022);
    server_.setCookieOnNextResponse("/", "signed-in=yes");
    launch();
    ::umask(usersMask);
    waitUntilReady();
    const fs::path cookies = home_.appData() / "WebsiteData" / "cookies.sqlite";
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return fs::exists(cookies); }, 60s));

    EXPECT_EQ(openToOthers(home_.appData()), std::vector<std::string>{});
    EXPECT_EQ(openToOthers(home_.cacheHome() / "org.tavrin.Tavrin"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tavrin
