#pragma once

#include <string>

namespace tavrin {

// A gem as the page scripts read it ("gem_id" and "title" in their JSON); the input of
// GemRepository::sync.
struct ScrapedGem {
    std::string id;
    std::string title;

    bool operator==(const ScrapedGem&) const = default;
};

}  // namespace tavrin
