// The stored profile list, whole or damaged: what is read back never holds an identifier twice
// nor more than one default.
#include <set>

#include "FuzzSupport.hpp"
#include "storage/ProfileListReader.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    const auto list = ProfileListReader::read(fuzz::text(data, size));
    std::set<std::string> ids;
    int defaults = 0;
    for (const auto& record : list.records) {
        fuzz::require(ids.insert(record.id).second);
        defaults += record.isDefault ? 1 : 0;
    }
    fuzz::require(defaults <= 1);
    ProfileListReader::salvage(fuzz::text(data, size));
    return 0;
}
