#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/DatabaseManager.hpp"
#include "storage/ToastManager.hpp"
#include "support/TempXdg.hpp"

namespace tavrin::testing {

// A fresh home with the default profile's real database, and a toast queue; no page.
class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores a gem and, when given, its shortcut key.
    void addGem(const std::string& gemId, const std::string& title, const std::string& key = {});
    // Stores a bookmark of a conversation with a shortcut key (or none).
    void addBookmark(const std::string& conversationId, const std::string& title, const std::string& key = {});
    std::vector<std::string> toastTitles() const;
    static bool waitFor(const std::function<bool()>& done);

    TempXdg xdg;
    std::shared_ptr<DatabaseManager> database;
    std::shared_ptr<ToastManager> toasts = std::make_shared<ToastManager>();
};

}  // namespace tavrin::testing
