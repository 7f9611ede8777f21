// Stored dates: whatever reads as a date writes back as text that reads as the same date.
#include "FuzzSupport.hpp"
#include "storage/database/DatabaseDate.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    if (auto date = DatabaseDate::parse(fuzz::text(data, size))) {
        fuzz::require(DatabaseDate::parse(DatabaseDate::format(*date)) == date);
    }
    return 0;
}
