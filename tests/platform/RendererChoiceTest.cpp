#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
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
        {{std::nullopt, std::nullopt, false, false}, cairo},              // an X server without DRI (Xvfb, VNC),
                                                                          // or Wayland without a render node
        {{std::nullopt, std::nullopt, true, std::nullopt}, cairo},        // LIBGL_ALWAYS_SOFTWARE
        {{std::nullopt, "events", false, false}, cairo},                  // the user's GDK_DEBUG stays
        {{std::nullopt, std::nullopt, false, true}, gtkDecides},          // a GPU
        {{std::nullopt, std::nullopt, false, std::nullopt}, gtkDecides},  // the display could not be asked
        {{"gl", std::nullopt, false, false}, gtkDecides},                 // the user's GSK_RENDERER wins...
        {{"ngl", std::nullopt, true, false}, gtkDecides},                 // ...even where GL is software
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RendererChoice::chooseFor(c.facts), c.expected)
            << (c.facts.userRenderer ? *c.facts.userRenderer : "-") << " forced=" << c.facts.softwareForced;
        // Where cairo draws, GL is not even loaded, unless the user set GDK_DEBUG themselves.
        const bool glLeftOut = c.expected == cairo && !c.facts.userDebug;
        EXPECT_EQ(RendererChoice::gdkDebugFor(c.facts), glLeftOut ? std::optional<std::string>("gl-disable")
                                                                  : std::optional<std::string>());
        // WebKit is told too, so it doesn't probe for the GL that isn't there (and warn).
        EXPECT_EQ(RendererChoice::webKitCompositingOffFor(c.facts), glLeftOut);
    }
    EXPECT_TRUE(RendererChoice::isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(RendererChoice::isSoftwareRenderer("softpipe"));
    EXPECT_FALSE(RendererChoice::isSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
}

TEST(RendererChoiceTest, OnWaylandAGpuIsADrmRenderNode) {
    const auto dri = std::filesystem::temp_directory_path() / ("tavrin-dri-" + std::to_string(getpid()));
    std::filesystem::create_directories(dri);
    EXPECT_FALSE(RendererChoice::offersRenderNode(dri / "missing"));
    std::ofstream(dri / "card0").close();
    EXPECT_FALSE(RendererChoice::offersRenderNode(dri)) << "a display controller alone renders nothing";
    std::ofstream(dri / "renderD128").close();
    EXPECT_TRUE(RendererChoice::offersRenderNode(dri));
    std::filesystem::remove_all(dri);
}

}  // namespace
}  // namespace tavrin
