#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/graphics/RendererChoice.hpp"

namespace tavrin {
namespace {

TEST(RendererChoiceTest, CairoOnlyWhereGLWouldBeSoftwareAndTheUserChoseNothing) {
    using Facts = RendererChoice::Facts;
    const std::optional<std::string> cairo = "cairo";
    const std::optional<std::string> gtkDecides = std::nullopt;
    struct Case {
        Facts facts;
        std::optional<std::string> expected;
    } cases[] = {
        {{std::nullopt, false, false}, cairo},              // an X server without DRI (Xvfb, VNC)
        {{std::nullopt, true, std::nullopt}, cairo},        // LIBGL_ALWAYS_SOFTWARE
        {{std::nullopt, false, true}, gtkDecides},          // a GPU
        {{std::nullopt, false, std::nullopt}, gtkDecides},  // Wayland, or the display could not be asked
        {{"gl", false, false}, gtkDecides},                 // the user's GSK_RENDERER wins...
        {{"ngl", true, false}, gtkDecides},                 // ...even where GL is software
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RendererChoice::chooseFor(c.facts), c.expected)
            << (c.facts.userRenderer ? *c.facts.userRenderer : "-") << " forced=" << c.facts.softwareForced;
    }
    EXPECT_TRUE(RendererChoice::isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(RendererChoice::isSoftwareRenderer("softpipe"));
    EXPECT_FALSE(RendererChoice::isSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
}

}  // namespace
}  // namespace tavrin
