/*
 * Declares program-wide constants: web addresses derived from the build's origin, and pixel sizes
 * shared by several windows, panels, palettes and footers. Because they are inline, each has one
 * definition across every file that includes this header.
 */
#pragma once

#include <string>

#include "core/BuildConfig.hpp"

namespace tavrin {

// The Gemini origin (no trailing slash) and the fixed addresses built on it.
inline const std::string geminiHomeURL = build::geminiOrigin;
// Appending a path that starts with a slash relies on the origin having no trailing slash;
// otherwise the address would contain two.
inline const std::string geminiMyStuffURL = geminiHomeURL + "/mystuff";

// Sizes shared by several surfaces, in pixels.
inline constexpr int popoverWidth = 450;
inline constexpr int popoverHeight = 600;
inline constexpr int floatingWindowWidth = 500;
inline constexpr int floatingWindowHeight = 700;
inline constexpr int mainWindowMinWidth = 800;
inline constexpr int mainWindowMinHeight = 600;
inline constexpr int panelMinWidth = 300;
inline constexpr int panelDividerWidth = 8;
inline constexpr int panelFocusBorderWidth = 2;
inline constexpr int panelFocusCornerRadius = 4;
inline constexpr int panelFocusBorderInset = 2;
inline constexpr int panelCloseIconSize = 16;
inline constexpr int panelCloseButtonPadding = 8;
inline constexpr int paletteWidth = 500;
inline constexpr int paletteHeight = 300;
inline constexpr int paletteCornerRadius = 12;
inline constexpr int paletteShadowRadius = 20;
inline constexpr int paletteRowHorizontalPadding = 12;
inline constexpr int paletteRowVerticalPadding = 8;
inline constexpr int menuBarFooterHorizontalPadding = 10;
inline constexpr int menuBarFooterVerticalPadding = 8;
inline constexpr int sidebarWidth = 320;

}  // namespace tavrin
