/*
 * Checks that CarbonKeyMapping turns numeric key codes into X keysyms and modifier masks into
 * HotKeyModifiers flags. Key codes without an entry, even one as large as 500, give std::nullopt,
 * and mask bits outside the expected ones leave every flag false.
 */
#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include "platform/hotkey/CarbonKeyMapping.hpp"

namespace tavrin {
namespace {

TEST(CarbonKeyMappingTest, MapsKeyCodesToKeysymsAndUnknownCodesToNothing) {
    // One expectation: a key code and the keysym it should give, or nullopt where no key is
    // mapped.
    struct Case {
        std::uint32_t code;
        std::optional<unsigned long> keysym;
    };
    const Case cases[] = {
        {0, XK_a},           {46, XK_m},
        {29, XK_0},          {25, XK_9},
        {50, XK_grave},      {36, XK_Return},
        {76, XK_KP_Enter},   {82, XK_KP_0},
        {92, XK_KP_9},       {122, XK_F1},
        {111, XK_F12},       {90, XK_F20},
        {123, XK_Left},      {74, XF86XK_AudioMute},
        {52, std::nullopt},  {66, std::nullopt},
        {127, std::nullopt}, {500, std::nullopt},
    };
    for (const auto& c : cases) {
        // The streamed code names the failing case, since every mismatch is otherwise reported at
        // this one line.
        EXPECT_EQ(CarbonKeyMapping::keysymForKeyCode(c.code), c.keysym) << "key code " << c.code;
    }
}

TEST(CarbonKeyMappingTest, MapsCommandToSuperAndDropsOtherBits) {
    // 0x1100 and 0x0A00 split the bits of 0x1B00 between the first two and the last two flags, and
    // together they set all four.
    EXPECT_EQ(CarbonKeyMapping::modifiersForMask(0x1100), (HotKeyModifiers{true, true, false, false}));
    EXPECT_EQ(CarbonKeyMapping::modifiersForMask(0x0A00), (HotKeyModifiers{false, false, true, true}));
    EXPECT_EQ(CarbonKeyMapping::modifiersForMask(0x1B00), (HotKeyModifiers{true, true, true, true}));
    // None of these bits are among those 0x1B00 sets, so the result equals a default-built
    // HotKeyModifiers.
    EXPECT_EQ(CarbonKeyMapping::modifiersForMask(0x00FF | 0x0400 | 0x2000), HotKeyModifiers{});
}

}  // namespace
}  // namespace tavrin
