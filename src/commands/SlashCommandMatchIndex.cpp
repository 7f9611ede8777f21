/*
 * Answers prefix queries with positions into the list last given to rebuild, which must run first.
 * One Keys holds each lower-cased name and another its part after the last "/". Each sorts its
 * positions by key and builds a minimum tree over that order. firstMatches finds the query's
 * contiguous run in both orders, pulls the smallest positions from each run through its tree, and
 * merges them.
 */
#include "commands/SlashCommandMatchIndex.hpp"

#include <algorithm>
#include <queue>

#include "commands/SlashCommandName.hpp"
#include "commands/UnicodeText.hpp"

namespace tavrin {

// Key i belongs to the prompt at position i; the base name is cut from the name after
// lower-casing.
void SlashCommandMatchIndex::rebuild(const std::vector<SlashCommandPrompt>& prompts) {
    count_ = prompts.size();
    names_.keys.clear();
    baseNames_.keys.clear();
    names_.keys.reserve(count_);
    baseNames_.keys.reserve(count_);
    for (const auto& prompt : prompts) {
        names_.keys.push_back(UnicodeText::lowercased(prompt.name));
        baseNames_.keys.push_back(SlashCommandName::baseName(names_.keys.back()));
    }
    names_.build();
    baseNames_.build();
}

// The stable sort keeps equal keys in ascending position.
void SlashCommandMatchIndex::Keys::build() {
    const std::size_t n = keys.size();
    sorted.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) sorted[i] = i;
    std::stable_sort(sorted.begin(), sorted.end(), [this](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    // Leaves n..2n-1 hold indices into sorted. Parents are filled from n-1 down to 1, so both
    // children are ready first, and slot 1 covers the whole order; with n of 0 or 1 nothing is
    // filled.
    tree.assign(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) tree[n + i] = static_cast<std::uint32_t>(i);
    for (std::size_t i = n; i-- > 1;) {
        const auto left = tree[2 * i];
        const auto right = tree[2 * i + 1];
        tree[i] = sorted[left] <= sorted[right] ? left : right;
    }
}

// Every key that begins with the prefix sorts at or after it, and they sit together. Example: keys
// "ab", "abc", "b" with prefix "ab" give [0, 2).
std::pair<std::size_t, std::size_t> SlashCommandMatchIndex::Keys::run(std::string_view prefix) const {
    const auto first = std::lower_bound(sorted.begin(), sorted.end(), prefix,
                                        [this](std::uint32_t a, std::string_view p) { return keys[a] < p; });
    // Past the run: the first key that does not begin with the prefix.
    const auto last = std::partition_point(first, sorted.end(), [&](std::uint32_t a) {
        return std::string_view(keys[a]).substr(0, prefix.size()) == prefix;
    });
    return {static_cast<std::size_t>(first - sorted.begin()), static_cast<std::size_t>(last - sorted.begin())};
}

// Walks up from leaves from+n and to+n, taking each node wholly inside [from, to). It needs from <
// to, since best starts at from, and it returns an index into sorted, not a position.
std::size_t SlashCommandMatchIndex::Keys::smallestAt(std::size_t from, std::size_t to) const {
    const std::size_t n = sorted.size();
    std::size_t best = from;
    for (std::size_t l = from + n, r = to + n; l < r; l /= 2, r /= 2) {
        if (l & 1) {
            if (sorted[tree[l]] < sorted[best]) best = tree[l];
            ++l;
        }
        if (r & 1) {
            --r;
            if (sorted[tree[r]] < sorted[best]) best = tree[r];
        }
    }
    return best;
}

// The heap's top is the run whose minimum position is smallest, so positions come out ascending,
// one heap step and two tree queries each. Example: sorted positions 5, 2, 9, 1 over [0, 4) give
// 1, then 2 from [0, 3), then 5 and 9 from its halves.
void SlashCommandMatchIndex::Keys::smallest(std::size_t from, std::size_t to, std::size_t limit,
                                            std::vector<std::size_t>& out) const {
    // Runs by their smallest position: take the smallest, split its run around it, repeat.
    struct Run {
        std::size_t from, to, at;
    };
    const auto later = [this](const Run& a, const Run& b) { return sorted[a.at] > sorted[b.at]; };
    std::priority_queue<Run, std::vector<Run>, decltype(later)> runs(later);
    if (from < to) runs.push({from, to, smallestAt(from, to)});
    for (std::size_t taken = 0; taken < limit && !runs.empty(); ++taken) {
        const auto run = runs.top();
        runs.pop();
        out.push_back(sorted[run.at]);
        if (run.from < run.at) runs.push({run.from, run.at, smallestAt(run.from, run.at)});
        if (run.at + 1 < run.to) runs.push({run.at + 1, run.to, smallestAt(run.at + 1, run.to)});
    }
}

std::vector<std::size_t> SlashCommandMatchIndex::firstMatches(std::string_view query, std::size_t limit) const {
    std::vector<std::size_t> found;
    // With no query the list order itself is the answer: positions 0 up to limit or count_.
    if (query.empty()) {
        for (std::size_t i = 0; i < std::min(limit, count_); ++i) found.push_back(i);
        return found;
    }
    const auto [nameFrom, nameTo] = names_.run(query);
    const auto [baseFrom, baseTo] = baseNames_.run(query);
    // Up to limit positions come from each run; the first limit of their union are always among
    // them.
    names_.smallest(nameFrom, nameTo, limit, found);
    baseNames_.smallest(baseFrom, baseTo, limit, found);
    // A command whose name and last component both match is found twice.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    if (found.size() > limit) found.resize(limit);
    return found;
}

}  // namespace tavrin
