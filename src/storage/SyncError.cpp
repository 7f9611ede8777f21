/*
 * Builds the exception message from the case, so what() and describe() give the same text.
 */
#include "storage/SyncError.hpp"

namespace tavrin {

SyncError::SyncError(Case errorCase) : std::runtime_error(describe(errorCase)), case_(errorCase) {}

const char* SyncError::describe(Case errorCase) {
    switch (errorCase) {
        case Case::decodingError: return "Failed to decode data from the web view.";
    }
    return "Failed to decode data from the web view.";
}

}  // namespace tavrin
