#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "commands/SlashCommandsViewModel.hpp"
#include "commands/WorkspacesViewModel.hpp"
#include "library/BookmarksViewModel.hpp"
#include "library/GemsViewModel.hpp"
#include "storage/DatabaseManager.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

// A list is made on the database of its surface's profile, or not at all: none falls back to
// whichever profile happens to be active.
TEST(ProfileDatabaseTest, ListsWithoutTheirProfilesDatabaseCannotBeMade) {
    testing::TempXdg home;
    const std::shared_ptr<DatabaseManager> none;
    EXPECT_THROW(GemsViewModel{none}, std::invalid_argument);
    EXPECT_THROW(BookmarksViewModel{none}, std::invalid_argument);
    EXPECT_THROW(WorkspacesViewModel{none}, std::invalid_argument);
    EXPECT_THROW(SlashCommandsViewModel::create(none), std::invalid_argument);
}

}  // namespace
}  // namespace tavrin
