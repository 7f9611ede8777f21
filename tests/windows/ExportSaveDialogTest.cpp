#include <gtest/gtest.h>

#include <fstream>

#include <glib.h>

#include "core/UserDefaults.hpp"
#include "export/views/ExportSaveDialog.hpp"
#include "support/MainLoop.hpp"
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

// The folder is remembered once the export is on disk, not when the dialog is accepted; an
// export cancelled while its dialog is open closes the dialog, and the dialog's answer never
// comes.
TEST(ExportSaveDialogTest, RemembersAWrittenFolderAndClosesWhenTheExportIsCancelled) {
    testing::TempXdg home;
    Gtk::Window parent;
    parent.present();
    ExportSaveDialog dialog([&parent] { return &parent; });
    ExportSaveRequest request{"Export Conversation", "Choose where to save your conversation", "chat.json", "json",
                              "application/json"};
    int answers = 0;
    dialog.chooseDestination(request, [&](ExportSaveAnswer) { ++answers; });
    const auto shown = [] {
        for (auto* window : Gtk::Window::list_toplevels()) {
            if (window->get_title() == "Export Conversation" && window->get_mapped()) return true;
        }
        return false;
    };
    ASSERT_TRUE(testing::runMainLoopUntil(shown));
    dialog.dismiss();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return !shown(); }));
    testing::runMainLoopFor(std::chrono::milliseconds(100));
    EXPECT_EQ(answers, 0);

    EXPECT_TRUE(UserDefaults::standard().stringForKey(ExportSaveDialog::lastFolderKey).empty());
    const fs::path written = home.root() / "exports" / "chat.json";
    dialog.destinationWritten(written);
    EXPECT_EQ(UserDefaults::standard().stringForKey(ExportSaveDialog::lastFolderKey), written.parent_path().string());
}

}  // namespace
}  // namespace tavrin
