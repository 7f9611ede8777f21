// The UTF-8 / UTF-16 helpers behind the caret offsets that the page reports.
#include "FuzzSupport.hpp"
#include "commands/UnicodeText.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    const auto input = fuzz::text(data, size);
    const auto utf16 = UnicodeText::toUtf16(input);
    UnicodeText::lowercased(input);
    UnicodeText::lowercased(std::u16string_view(utf16));
    if (UnicodeText::isValidUtf8(input)) {
        fuzz::require(UnicodeText::toUtf8(utf16) == input);
        fuzz::require(UnicodeText::utf16Length(input) == utf16.size());
    }
    // Any code units, paired or not, come back as valid UTF-8.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    fuzz::require(UnicodeText::isValidUtf8(UnicodeText::toUtf8(units)));
    return 0;
}
