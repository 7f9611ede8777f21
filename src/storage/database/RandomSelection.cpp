/*
 * Gives each thread its own 64-bit Mersenne Twister, seeded once on first use from eight
 * random_device words.
 */
#include "storage/database/RandomSelection.hpp"

namespace tavrin {

std::mt19937_64& RandomSelection::generator() {
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine;
}

}  // namespace tavrin
