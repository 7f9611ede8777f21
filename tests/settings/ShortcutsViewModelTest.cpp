/*
 * Checks the model that builds named sections of shortcut rows from the shortcut table and the
 * stored global hot key, and its text filter. Each test builds ShortcutPreferences inside a fresh
 * TempXdg. It then reads shortcutSections() for the full list, or filteredSections() after
 * setSearchText(). The search cases run in order against one model, so each query replaces the
 * last one, and the empty query at the end must give back the full list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/ShortcutPreferences.hpp"
#include "settings/ShortcutsViewModel.hpp"
#include "core/UserDefaults.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using Names = std::vector<std::string>;

// Reduces sections to their names so a whole layout compares in one EXPECT_EQ.
Names sectionNames(const std::vector<ShortcutSection>& sections) {
    Names names;
    for (const auto& section : sections) names.push_back(section.name);
    return names;
}

// Row names in section order, then row order. Section borders leave no mark, so only the sequence
// of rows is compared.
Names rowNames(const std::vector<ShortcutSection>& sections) {
    Names names;
    for (const auto& section : sections) {
        for (const auto& row : section.shortcuts) names.push_back(row.name);
    }
    return names;
}

class ShortcutsViewModelTest : public ::testing::Test {
protected:
    testing::TempXdg xdg;
};

TEST_F(ShortcutsViewModelTest, BuildsSevenSectionsFromTheShortcutTableAndTheStoredHotKey) {
    ShortcutPreferences preferences;
    ShortcutsViewModel model(preferences);
    const auto& sections = model.shortcutSections();
    EXPECT_EQ(sectionNames(sections),
              (Names{"Global", "Profiles", "Gems & Bookmarks", "Navigation", "Panels", "Conversation", "Window"}));
    std::vector<std::size_t> counts;
    for (const auto& section : sections) counts.push_back(section.shortcuts.size());
    // These counts add up to 32 rows, split over seven sections in a fixed order.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 11, 6, 6, 4, 3}));
    // With no search text set, the filter returns the sections unchanged.
    EXPECT_EQ(model.filteredSections(), sections);

    // The hot key lists its modifiers Ctrl, Alt, Shift, Super; the table Ctrl, Shift, Alt, Super.
    EXPECT_EQ(sections[0].shortcuts[0], (Shortcut{"Toggle App", {"Ctrl", "Super"}, "A"}));
    EXPECT_EQ(sections[4].shortcuts[2], (Shortcut{"Close All Panels", {"Ctrl", "Shift"}, "w"}));
    EXPECT_EQ(sections[4].shortcuts[3], (Shortcut{"Focus Panel 1", {"Alt"}, "1"}));
    EXPECT_EQ(sections[3].shortcuts[5], (Shortcut{"Settings", {"Ctrl"}, ","}));
    EXPECT_EQ(sections[2].shortcuts[10], (Shortcut{"Open Gem/Bookmark 9", {"Ctrl"}, "9"}));
    EXPECT_EQ(sections[6].shortcuts[2], (Shortcut{"Quit", {"Ctrl"}, "q"}));
}

TEST_F(ShortcutsViewModelTest, TheHotKeyRowShowsTheStoredKeyOrAQuestionMark) {
    // The hot key is written straight into the standard defaults first, so a ShortcutPreferences
    // made afterwards picks it up. Key code 49 with modifiers 0x1A00 is expected to show as Ctrl,
    // Alt, Shift and Space.
    UserDefaults::standard().setInteger(ShortcutPreferences::keyCodeDefaultsKey, 49);
    UserDefaults::standard().setInteger(ShortcutPreferences::modifiersDefaultsKey, 0x1A00);
    EXPECT_EQ(ShortcutsViewModel(ShortcutPreferences()).shortcutSections()[0].shortcuts[0],
              (Shortcut{"Toggle App", {"Ctrl", "Alt", "Shift"}, "Space"}));
    // Only the key code changes and the modifiers stored above stay. With 52 the row's key is
    // expected to read "?".
    UserDefaults::standard().setInteger(ShortcutPreferences::keyCodeDefaultsKey, 52);
    EXPECT_EQ(ShortcutsViewModel(ShortcutPreferences()).shortcutSections()[0].shortcuts[0].key, "?");
}

// One query with the section names and the row names expected to survive it, both in order.
struct SearchCase {
    const char* query;
    Names sections;
    Names rows;
};

const SearchCase searchCases[] = {
    // The query is in the section's name: every row of it.
    {"panel",
     {"Panels"},
     {"New Tab", "Close Panel", "Close All Panels", "Focus Panel 1", "Focus Panel 2", "Focus Panel 3"}},
    // Case is ignored; matches inside words.
    {"SCREEN", {"Navigation", "Conversation"}, {"Fullscreen", "Screenshot"}},
    // Names, keys and section names.
    {"d",
     {"Gems & Bookmarks", "Navigation", "Conversation", "Window"},
     {"Toggle Bookmark", "Command Palette", "Toggle Sidebar", "Reload", "Switch Model", "Pin Window", "New Window",
      "Quit"}},
    // Every section but the two without an "a" anywhere.
    {"a", {"Global", "Gems & Bookmarks", "Navigation", "Panels", "Conversation"}, {}},
    // Spaces are part of the query.
    {" tab", {"Panels"}, {"New Tab"}},
    {"tab ", {}, {}},
    // Modifier names are never searched.
    {"ctrl", {}, {}},
    {"zzz", {}, {}},
};

TEST_F(ShortcutsViewModelTest, SearchKeepsMatchingRowsInTheirSections) {
    ShortcutPreferences preferences;
    ShortcutsViewModel model(preferences);
    // Each query replaces the previous one on the same model, and nothing resets in between.
    for (const auto& c : searchCases) {
        model.setSearchText(c.query);
        const auto filtered = model.filteredSections();
        EXPECT_EQ(sectionNames(filtered), c.sections) << '"' << c.query << '"';
        // An empty rows list next to non-empty sections means the rows go unchecked, because the
        // "a" case keeps too many to list. When no section is expected, no row may be left either.
        if (!c.rows.empty() || c.sections.empty()) {
            EXPECT_EQ(rowNames(filtered), c.rows) << '"' << c.query << '"';
        }
    }
    // Clearing the search must restore every section and row.
    model.setSearchText("");
    EXPECT_EQ(model.filteredSections(), model.shortcutSections());
}

}  // namespace
}  // namespace tavrin
