/*
 * Creates folder/kept holding notes.txt, then locks kept read-only so the file cannot be removed.
 */
#include "support/RemovalHold.hpp"

#include <fstream>
#include <system_error>

namespace tavrin::testing {

RemovalHold::RemovalHold(const std::filesystem::path& folder) : kept_(folder / "kept"), file_(kept_ / "notes.txt") {
    std::error_code error;
    std::filesystem::create_directories(kept_, error);
    // Written before locking, since afterwards nothing could be created there.
    std::ofstream(file_) << "kept";
    readOnly_ = std::make_unique<ReadOnlyFolder>(kept_);
    held_ = readOnly_->held();
}

RemovalHold::~RemovalHold() { release(); }

void RemovalHold::release() {
    readOnly_.reset();
    held_ = false;
}

}  // namespace tavrin::testing
