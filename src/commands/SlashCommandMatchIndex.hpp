#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/SlashCommandPrompt.hpp"

namespace tavrin {

// Finds the first commands of a list (in list order) whose lower-cased name, or else whose
// lower-cased last name component, begins with a query, without going through the list: each
// key is kept sorted, a prefix is a run of sorted keys found by two binary searches, and the
// earliest commands of a run come from a tree of minimums over it. A query costs the same with
// fifty thousand commands as with five, matched or not.
class SlashCommandMatchIndex {
public:
    // Indexes `prompts` (the list the positions below refer to).
    void rebuild(const std::vector<SlashCommandPrompt>& prompts);
    // The positions, ascending, of the first `limit` commands that match `query` (lower-cased
    // already); an empty query matches every command.
    std::vector<std::size_t> firstMatches(std::string_view query, std::size_t limit) const;

private:
    // One key per command, its positions sorted by key, and the tree that gives the smallest
    // position within any run of the sorted order.
    struct Keys {
        std::vector<std::string> keys;
        std::vector<std::uint32_t> sorted;
        std::vector<std::uint32_t> tree;  // over `sorted`: slot n + i holds i; a parent, its lesser child

        void build();
        // The run of `sorted` whose keys begin with `prefix`.
        std::pair<std::size_t, std::size_t> run(std::string_view prefix) const;
        // Where in `sorted` [from, to) holds the smallest position.
        std::size_t smallestAt(std::size_t from, std::size_t to) const;
        // Adds the `limit` smallest positions of the run [from, to) to `out`.
        void smallest(std::size_t from, std::size_t to, std::size_t limit, std::vector<std::size_t>& out) const;
    };

    std::size_t count_ = 0;
    Keys names_;
    Keys baseNames_;
};

}  // namespace tavrin
