#include <gtest/gtest.h>

#include <glib.h>
#include <gtkmm/button.h>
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
// choice (where it starts), the Advanced expander or a style field, Return exports with the
// choices as they are; Escape cancels; Return on Cancel cancels.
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

    // On the Advanced expander, Return exports rather than folding it.
    exported.reset();
    pdf->grab_focus();
    testing::pressKeys("space");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return pdf->get_active(); }, 5s));
    advanced->grab_focus();
    const bool expanded = advanced->get_expanded();
    testing::pressKeys("Return");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return exported.has_value(); }, 5s));
    EXPECT_EQ(*exported, ExportFormat::pdf);
    EXPECT_EQ(advanced->get_expanded(), expanded);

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
