#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "storage/DatabaseManager.hpp"
#include "storage/database/DatabaseError.hpp"
#include "support/TempXdg.hpp"

namespace tavrin::testing {

// A temporary home with the default profile's database opened through DatabaseManager.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string defaultProfileId() const;
    std::filesystem::path defaultDatabasePath() const { return xdg.appData() / "db.sqlite"; }
    // Runs raw SQL on the profile's file through its own queue (test set-up only).
    void exec(const std::string& sql) const;
    std::vector<std::string> texts(const std::string& sql) const;
    long long integer(const std::string& sql) const;

    TempXdg xdg;
    std::shared_ptr<DatabaseManager> manager;
};

// Reads a table's columns from a file through a connection of its own, as
// "name TYPE notnull=0|1 default=<value or NULL> pk=0|1".
std::vector<std::string> describeColumns(const std::filesystem::path& file, const std::string& table);

}  // namespace tavrin::testing
