#pragma once

#include <cstddef>
#include <random>
#include <utility>
#include <vector>

namespace tavrin {

// Uniformly random choices for the menu selections.
class RandomSelection {
public:
    // Keeps `count` elements of `items` chosen uniformly at random, in random order: the first
    // `count` steps of a Fisher-Yates shuffle, which give the same distribution as shuffling
    // everything and taking the front.
    template <typename T>
    static std::vector<T> take(std::vector<T> items, std::size_t count) {
        if (count > items.size()) count = items.size();
        auto& random = generator();
        for (std::size_t i = 0; i < count; ++i) {
            std::uniform_int_distribution<std::size_t> pick(i, items.size() - 1);
            std::size_t j = pick(random);
            if (j != i) std::swap(items[i], items[j]);
        }
        items.resize(count);
        return items;
    }

private:
    // A per-thread generator seeded from the system's random source.
    static std::mt19937_64& generator();
};

}  // namespace tavrin
