/*
 * Checks SlashCommandMatchIndex against a plain scan. In that scan, a prompt matches when its
 * lowercased full name or its base name starts with the query. The result is the indices of
 * matching prompts in list order, capped at a limit. One hand-made list covers capitals, folders,
 * non-ASCII names and a base name repeated across folders. A seeded random list of a few thousand
 * names checks agreement at scale.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "commands/SlashCommandMatchIndex.hpp"
#include "commands/SlashCommandName.hpp"
#include "commands/UnicodeText.hpp"

namespace tavrin {
namespace {

// The rule the index must give, read off the list one command at a time.
std::vector<std::size_t> scanned(const std::vector<SlashCommandPrompt>& prompts, const std::string& query,
                                 std::size_t limit) {
    // The loop stops as soon as `limit` indices are found, so results are the earliest matches.
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < prompts.size() && found.size() < limit; ++i) {
        const auto name = UnicodeText::lowercased(prompts[i].name);
        const auto base = SlashCommandName::baseName(name);
        // The query is compared as given, so every query used here is already lowercase.
        if (name.starts_with(query) || base.starts_with(query)) found.push_back(i);
    }
    return found;
}

TEST(SlashCommandMatchIndexTest, FindsTheFirstMatchesByNameOrLastComponentInListOrder) {
    // Names in the store's order (byte order of the name), with capitals, folders and repeats
    // of one base name in several folders.
    const std::vector<SlashCommandPrompt> prompts = {
        {1, "Summary", ""},     {2, "coding/review", ""}, {3, "coding/sum", ""}, {4, "sum", ""},
        {5, "summarise", ""},   {6, "tools/summary", ""}, {7, "zeta/Sum", ""},  {8, "Ünïcode/straße", ""},
    };
    SlashCommandMatchIndex index;
    index.rebuild(prompts);
    // "" matches everything, "coding/" only the full name, "stra" only a base name, and "ünï"
    // needs Unicode lowercasing of "Ünïcode".
    for (const std::string query : {"", "s", "su", "sum", "summ", "summary", "c", "coding", "coding/", "t", "z",
                                    "x", "zzz", "review", "ünï", "stra", "sumz"}) {
        EXPECT_EQ(index.firstMatches(query, 3), scanned(prompts, query, 3)) << "query '" << query << "'";
    }
    // "sum" matches six prompts (indices 0, 2, 3, 4, 5, 6), so a limit of 10 returns all of them.
    EXPECT_EQ(index.firstMatches("sum", 10), scanned(prompts, "sum", 10));
}

TEST(SlashCommandMatchIndexTest, AgreesWithTheScanOnALargeRandomList) {
    // A fixed seed makes the list the same on every run.
    std::mt19937 random(7);
    const char* words[] = {"sum", "summary", "draft", "fix", "folder", "f", "review", "rev"};
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        std::string name = std::string(words[random() % 8]) + std::to_string(random() % 50);
        // About one name in three gets a folder, so base names repeat under different folders.
        if (random() % 3 == 0) name = std::string(words[random() % 8]) + "/" + name;
        names.push_back(name);
    }
    // Sorting and removing duplicates gives unique names in byte order, as the store lists them.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<SlashCommandPrompt> prompts;
    // Each id is the prompt's position in the list.
    for (const auto& name : names) prompts.push_back({static_cast<std::int64_t>(prompts.size()), name, ""});
    SlashCommandMatchIndex index;
    index.rebuild(prompts);
    for (const std::string query : {"s", "sum", "summary4", "f", "fo", "folder/", "r", "rev1", "d", "draft49", "q"}) {
        EXPECT_EQ(index.firstMatches(query, 3), scanned(prompts, query, 3)) << "query '" << query << "'";
    }
}

}  // namespace
}  // namespace tavrin
