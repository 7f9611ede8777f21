#include <gtest/gtest.h>

#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/expander.h>
#include <gtkmm/togglebutton.h>

#include <optional>
#include <string>

#include "export/views/ExportOptionsView.hpp"
#include "KeyboardInput.hpp"
#include "support/MainLoop.hpp"
#include "support/WidgetTree.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// The export sheet answers Return and Escape wherever the keyboard is in it: on the format
// choice (where it starts) or a style field, Return exports with the choices as they are;
// Escape cancels; Return on Cancel cancels, and on the Advanced expander opens or folds it.
TEST(ExportSheetKeysTest, ReturnExportsWithTheCurrentChoicesWhereverTheKeyboardIsAndEscapeCancels) {
    std::optional<ExportFormat> exported;
    int cancels = 0;
    ExportOptionsView sheet([&](ExportFormat format, const PDFExportStyle&) { exported = format; }, [&] { ++cancels; });
    ASSERT_NO_FATAL_FAILURE(testing::giveKeyboardTo(sheet));
    auto* pdf = testing::labelledUnder<Gtk::ToggleButton>(sheet, "_PDF");
    auto* json = testing::labelledUnder<Gtk::ToggleButton>(sheet, "_JSON");
    auto* advanced = testing::labelledUnder<Gtk::Expander>(sheet, "Advanced");
    auto* cancel = testing::labelledUnder<Gtk::Button>(sheet, "Cancel");
    ASSERT_TRUE(pdf && json && advanced && cancel);

    // The sheet opens with the keyboard on the format choice.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pdf->has_focus(); }, 5s));
    testing::pressKeys("Return");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return exported.has_value(); }, 5s))
        << "Return on the format choice did not export";
    EXPECT_EQ(*exported, ExportFormat::pdf);
    EXPECT_TRUE(pdf->get_active()) << "Return changed the choice instead";

    // JSON chosen with the keyboard, which stays on the choice: Return exports JSON.
    exported.reset();
    json->grab_focus();
    testing::pressKeys("space");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return json->get_active(); }, 5s));
    testing::pressKeys("Return");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return exported.has_value(); }, 5s));
    EXPECT_EQ(*exported, ExportFormat::json);

    // On the Advanced expander, Return opens it and exports nothing; Return again folds it. In
    // a style field inside it, Return exports.
    exported.reset();
    pdf->grab_focus();
    testing::pressKeys("space");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pdf->get_active(); }, 5s));
    advanced->set_expanded(false);
    advanced->grab_focus();
    testing::pressKeys("Return");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return advanced->get_expanded(); }, 5s))
        << "Return on the Advanced expander did not open it";
    testing::pressKeys("Return");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !advanced->get_expanded(); }, 5s));
    EXPECT_FALSE(exported.has_value()) << "Return on the Advanced expander exported";
    advanced->set_expanded(true);
    const auto fields =
        testing::widgetsUnder(*advanced, [](Gtk::Widget& widget) { return dynamic_cast<Gtk::Entry*>(&widget); });
    ASSERT_FALSE(fields.empty());
    fields.front()->grab_focus();
    testing::pressKeys("Return");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return exported.has_value(); }, 5s))
        << "Return in a style field did not export";
    EXPECT_EQ(*exported, ExportFormat::pdf);
    EXPECT_TRUE(advanced->get_expanded());

    // Escape cancels from the format choice; Return on Cancel cancels, exporting nothing.
    exported.reset();
    pdf->grab_focus();
    testing::pressKeys("Escape");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return cancels == 1; }, 5s));
    cancel->grab_focus();
    testing::pressKeys("Return");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return cancels == 2; }, 5s));
    testing::runMainLoopFor(100ms);
    EXPECT_FALSE(exported.has_value());
    sheet.hide();
}

}  // namespace
}  // namespace tavrin
