#include <gtest/gtest.h>

#include <fstream>

#include <glib.h>

#include "core/UserDefaults.hpp"
#include "export/views/ExportSaveDialog.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// The save dialog opens where the last export went, else in Documents, never in the
// program's working folder.
TEST(ExportSaveDialogTest, StartsInTheLastExportsFolderWhileItExistsElseInDocuments) {
    testing::TempXdg home;
    const fs::path documents = home.root() / "Dokumente";
    fs::create_directories(documents);
    fs::create_directories(home.configHome());
    std::ofstream(home.configHome() / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << documents.string() << "\"\n";
    g_reload_user_special_dirs_cache();

    EXPECT_EQ(ExportSaveDialog::startFolder(), documents);

    const fs::path last = home.root() / "exports";
    fs::create_directories(last);
    UserDefaults::standard().setString(ExportSaveDialog::lastFolderKey, last.string());
    EXPECT_EQ(ExportSaveDialog::startFolder(), last);

    // A folder that has gone since is not offered.
    fs::remove(last);
    EXPECT_EQ(ExportSaveDialog::startFolder(), documents);
    EXPECT_NE(ExportSaveDialog::startFolder(), fs::current_path());
}

}  // namespace
}  // namespace tavrin
