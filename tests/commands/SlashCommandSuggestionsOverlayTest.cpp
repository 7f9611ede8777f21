/*
 * Tests SlashCommandSuggestionRow's helpers and the GTK overlay that draws a
 * SlashCommandAutocompleteManager's suggestions. previewOf keeps up to 60 user-visible characters,
 * adding "..." only when the prompt is longer. from splits a name at its last slash into a display
 * name and an optional folder. The overlay test drives the manager with typed text and key
 * presses, then reads the overlay's rows to check they follow its suggestions and selection.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "SlashCommandsTestHome.hpp"
#include "commands/SlashCommandAutocompleteManager.hpp"
#include "commands/SlashCommandPage.hpp"
#include "commands/SlashCommandSuggestionRow.hpp"
#include "commands/views/SlashCommandSuggestionsOverlay.hpp"

namespace tavrin {
namespace {

using Strings = std::vector<std::string>;

TEST(SlashCommandSuggestionRowTest, SplitsTheNameAndShortensThePreviewByCharacters) {
    // Sixty 'a' fits exactly and is kept whole.
    const std::string sixty(60, 'a');
    std::string combined;  // 60 characters of two code points each
    // 120 code points and 180 bytes, yet only 60 characters, so it is not cut.
    for (int i = 0; i < 60; ++i) combined += "e\xCC\x81";
    std::string emoji;  // 61 characters of two UTF-16 units each
    // 61 four-byte emoji; the expected preview is the first 240 bytes plus "...".
    for (int i = 0; i < 61; ++i) emoji += "\xF0\x9F\x98\x80";
    const struct {
        std::string prompt;
        std::string preview;
    } previews[] = {
        {"", ""},
        {sixty, sixty},
        {sixty + "b", sixty + "..."},
        {combined, combined},
        {combined + "x", combined + "..."},
        {emoji, emoji.substr(0, 60 * 4) + "..."},
        {"line one\nline two", "line one\nline two"},
    };
    for (const auto& c : previews) EXPECT_EQ(SlashCommandSuggestionRow::previewOf(c.prompt), c.preview) << c.prompt;

    const struct {
        std::string name;
        std::string displayName;
        std::optional<std::string> folder;
    } names[] = {{"review", "review", std::nullopt},
                 {"coding/review", "review", "coding"},
                 {"a/b/c", "c", "a/b"},
                 {"/x", "x", std::nullopt}};
    for (const auto& c : names) {
        const auto row = SlashCommandSuggestionRow::from({1, c.name, "p"});
        EXPECT_EQ(row.displayName, c.displayName) << c.name;
        EXPECT_EQ(row.folder, c.folder) << c.name;
    }
}

// A page stub that is always available and ignores edits, so the manager can run without a real
// page.
class QuietPage : public SlashCommandPage {
public:
    bool isAvailable() const override { return true; }
    void setPreventDefault(bool) override {}
    void replaceText(int, int, const std::string&, std::function<void()>) override {}
};

TEST(SlashCommandSuggestionsOverlayTest, DrawsTheManagersSuggestionsAndTakesNoInput) {
    // Needs GTK set up with a display, otherwise the test is skipped.
    if (!gtk_is_initialized()) GTEST_SKIP() << "needs a display";
    testing::SlashCommandsTestHome home;
    // Rows are expected in name byte order: coding/review, summarise, zeta.
    auto store = home.storeWithFiles(
        {{"coding/review.txt", std::string(61, 'r')}, {"summarise.txt", std::string(60, 's')}, {"zeta.txt", "z"}});
    auto manager = std::make_shared<SlashCommandAutocompleteManager>(store, std::make_shared<QuietPage>());
    SlashCommandSuggestionsOverlay overlay(manager);
    overlay.placeOverPage();

    EXPECT_FALSE(overlay.isPanelRevealed());
    // It cannot be a pointer target, so clicks pass through to the page beneath.
    EXPECT_FALSE(overlay.get_can_target());
    EXPECT_EQ(overlay.get_valign(), Gtk::Align::END);
    EXPECT_EQ(overlay.get_halign(), Gtk::Align::CENTER);

    // A lone "/" with the cursor after it lists all three commands.
    manager->processInput("/", 1, false);
    ASSERT_TRUE(overlay.isPanelRevealed());
    const auto& rows = overlay.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name->get_text().raw(), "review");
    ASSERT_NE(rows[0].folder, nullptr);
    EXPECT_EQ(rows[0].folder->get_text().raw(), "coding");
    // 61 'r' exceeds the 60-character preview, so it ends in "...".
    EXPECT_EQ(rows[0].preview->get_text().raw(), std::string(60, 'r') + "...");
    // A root command has no folder label at all, not an empty one.
    EXPECT_EQ(rows[1].folder, nullptr);
    EXPECT_EQ(rows[1].preview->get_text().raw(), std::string(60, 's'));
    // The preview wraps and shows at most two lines.
    EXPECT_EQ(rows[1].preview->get_lines(), 2);
    EXPECT_TRUE(rows[1].preview->get_wrap());
    EXPECT_TRUE(rows[0].row->has_css_class("selected"));

    // ArrowUp from the first row wraps the selection to the last one.
    manager->handleKey("ArrowUp", 1, "/");
    EXPECT_FALSE(overlay.rows()[0].row->has_css_class("selected"));
    EXPECT_TRUE(overlay.rows()[2].row->has_css_class("selected"));

    // Typing "/z" narrows the suggestions to the one command starting with z.
    manager->processInput("/z", 2, false);
    ASSERT_EQ(overlay.rows().size(), 1u);
    EXPECT_EQ(overlay.rows()[0].name->get_text().raw(), "zeta");

    int minimum = 0, natural = 0, minimumBaseline = 0, naturalBaseline = 0;
    overlay.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, minimumBaseline, naturalBaseline);
    // The natural width may exceed maxWidth by at most 24 pixels of slack.
    EXPECT_LE(natural, SlashCommandSuggestionsOverlay::maxWidth + 24);
    EXPECT_LE(minimum, natural);

    // Escape hides the panel, but the last rows are not cleared.
    manager->handleKey("Escape", 2, "/z");
    EXPECT_FALSE(overlay.isPanelRevealed());
    EXPECT_EQ(overlay.rows().size(), 1u);  // kept while the panel slides out
}

}  // namespace
}  // namespace tavrin
