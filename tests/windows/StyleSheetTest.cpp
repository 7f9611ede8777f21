/*
 * Tests the stylesheet helpers in three parts. namedColorsIn lists a sheet's @-colour references,
 * leaving out at-rules and colours the sheet defines itself. undefinedColorsIn keeps only the
 * references the current GTK theme lacks, checked in both light and dark variants.
 * installStyleSheet logs parse errors and unknown colours and stays silent for a sound sheet.
 */
#include <gtest/gtest.h>

#include <gtkmm/settings.h>

#include "support/LogCapture.hpp"
#include "ui/StyleSheet.hpp"

namespace tavrin {
namespace {

using Names = std::vector<std::string>;

TEST(StyleSheetTest, NamedColoursAreFoundWithoutAtRulesOrTheSheetsOwnDefinitions) {
    // Each name appears once, in first-use order: theme_fg_color is used twice across both rules
    // but listed once, before accent_color.
    EXPECT_EQ(namedColorsIn("a { color: @theme_fg_color; background: alpha(@accent_color, 0.1); }"
                            "b { color: @theme_fg_color; }"),
              (Names{"theme_fg_color", "accent_color"}));
    // @define-color and @keyframes are not references, and @mine is defined by the sheet itself,
    // so only @borders remains.
    EXPECT_EQ(namedColorsIn("@define-color mine #fff; @keyframes spin { } a { color: @mine; border-color: @borders; }"),
              (Names{"borders"}));
    EXPECT_TRUE(namedColorsIn("a { color: #ff7800; }").empty());
}

// The colours GTK's own theme defines, in its light and dark variants: the ones our sheets
// use are there, the libadwaita-only ones are not (a control drawn in one would not show).
TEST(StyleSheetTest, OnlyTheThemesOwnColoursCountAsDefinedInLightAndDark) {
    auto settings = Gtk::Settings::get_default();
    for (const bool dark : {false, true}) {
        // The dark-theme preference selects the variant. It is set back to light afterwards so
        // later tests start from the default.
        settings->property_gtk_application_prefer_dark_theme() = dark;
        EXPECT_TRUE(undefinedColorsIn("a { color: @theme_selected_bg_color; background: @theme_base_color; "
                                      "border-color: @borders; outline-color: @error_color; }")
                        .empty())
            << dark;
        EXPECT_EQ(undefinedColorsIn("a { color: @accent_color; background: @view_bg_color; }"),
                  (Names{"accent_color", "view_bg_color"}))
            << dark;
    }
    settings->property_gtk_application_prefer_dark_theme() = false;
}

TEST(StyleSheetTest, ASheetThatDoesNotParseOrNamesAnUnknownColourIsReported) {
    testing::LogCapture log;
    static const char* broken = "label.test-broken { color: ; frobnicate: 3px; }";
    installStyleSheet(broken);
    EXPECT_TRUE(log.containsText("[StyleSheet] CSS parsing error at line 1"));
    static const char* unknown = "label.test-unknown { color: @no_such_colour; }";
    installStyleSheet(unknown);
    EXPECT_TRUE(log.containsText("[StyleSheet] Unknown colour @no_such_colour"));
    static const char* sound = "label.test-sound { color: @theme_fg_color; }";
    // A new capture starts empty, so the errors logged for the two earlier sheets cannot make this
    // check fail.
    testing::LogCapture fresh;
    installStyleSheet(sound);
    EXPECT_TRUE(fresh.messages().empty());
}

}  // namespace
}  // namespace tavrin
