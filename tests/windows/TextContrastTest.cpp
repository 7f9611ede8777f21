/*
 * Measures the rendered contrast of accent-coloured labels in the onboarding view and the profiles
 * pane, under both light and dark themes. It renders the window and finds the visible label by its
 * text. It takes the most common pixel colour inside the label's rectangle as the background, then
 * blends the label's computed colour over it by alpha. It computes the accessibility contrast
 * ratio, which must reach 4.5. Stub permissions and hot keys let the views be built without system
 * access, and the tests are skipped when there is no display.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "onboarding/OnboardingPermissions.hpp"
#include "onboarding/views/OnboardingView.hpp"
#include "platform/hotkey/HotKeyCenter.hpp"
#include "settings/ShortcutPreferences.hpp"
#include "settings/views/ProfilesSettingsView.hpp"
#include "storage/ProfileManager.hpp"
#include "support/MainLoop.hpp"
#include "support/RenderedWindow.hpp"
#include "support/SharedProfiles.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

struct Colour {
    double red = 0, green = 0, blue = 0;
};

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double luminance(const Colour& colour) {
    // sRGB channels in 0 to 1 are linearised; values at or below 0.04045 use the straight segment
    // instead of the power curve.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrast(const Colour& a, const Colour& b) {
    const double la = luminance(a), lb = luminance(b);
    // The ratio runs from 1 to 21, and the 0.05 offset keeps pure black from dividing by zero.
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Depth-first search for the first mapped label whose text matches exactly. Unmapped labels are
// passed over, so a hidden label with the same text is never measured.
Gtk::Label* labelShowing(Gtk::Widget& root, const std::string& text) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&root); label && label->get_mapped() && label->get_text().raw() == text)
        return label;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* found = labelShowing(*child, text)) return found;
    }
    return nullptr;
}

// The contrast of `label`'s text against what is drawn behind it: the text's computed colour
// over the most common colour of the window's pixels under the label (the background between
// the letters), as the window renders itself.
double measuredContrast(Gtk::Window& window, Gtk::Label& label) {
    const testing::RenderedWindow rendered(window);
    EXPECT_FALSE(rendered.pixels.empty());
    // Returns 0 on an empty render, which fails the 4.5 check instead of reading an empty buffer.
    if (rendered.pixels.empty()) return 0;
    const int textureWidth = rendered.width;
    const int textureHeight = rendered.height;

    double x = 0, y = 0;
    EXPECT_TRUE(label.translate_coordinates(window, 0, 0, x, y));
    EXPECT_LE(x + label.get_width(), textureWidth);
    EXPECT_LE(y + label.get_height(), textureHeight);
    std::map<std::uint32_t, int> counts;
    // Both loops also stop at the texture's edges, so a label reaching past the window is not read
    // out of bounds.
    for (int row = static_cast<int>(y); row < static_cast<int>(y) + label.get_height() && row < textureHeight; ++row) {
        for (int col = static_cast<int>(x); col < static_cast<int>(x) + label.get_width() && col < textureWidth; ++col) {
            ++counts[rendered.at(col, row)];
        }
    }
    std::uint32_t background = 0;
    int most = -1;
    for (const auto& [value, count] : counts) {
        // Only a strictly greater count replaces the choice, so on a tie the smallest pixel value,
        // first in map order, wins.
        if (count > most) most = count, background = value;
    }
    // The pixel packs red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The top byte is
    // not used.
    const Colour behind{((background >> 16) & 0xff) / 255.0, ((background >> 8) & 0xff) / 255.0,
                        (background & 0xff) / 255.0};
    const Gdk::RGBA ink = label.get_style_context()->get_color();
    const double alpha = ink.get_alpha();
    // The ink is blended over the background by its alpha, so translucent text is measured the way
    // it is actually seen.
    const Colour text{ink.get_red() * alpha + behind.red * (1 - alpha), ink.get_green() * alpha + behind.green * (1 - alpha),
                      ink.get_blue() * alpha + behind.blue * (1 - alpha)};
    return contrast(text, behind);
}

class GrantedPermissions : public OnboardingPermissions {
public:
    bool isAccessibilityGranted() override { return true; }
    bool isMicrophoneGranted() override { return true; }
    void requestAccessibility() override {}
    // Calls done at once, so a microphone request completes immediately.
    void requestMicrophone(std::function<void()> done) override { done(); }
};

class NoHotKeys : public HotKeyCenter {
public:
    // Returns nullptr, so no hot key is ever registered.
    std::unique_ptr<HotKeyRegistration> registerHotKey(const HotKey&, Handler) override { return nullptr; }
};

// Accent-coloured texts stay readable: 4.5:1 or more against what is behind them, in the
// light and the dark theme.
class TextContrastTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Calling GTEST_SKIP in SetUp skips the test body when there is no display to render into.
        if (!Gdk::Display::get_default()) GTEST_SKIP() << "needs a display";
        testing::resetSharedProfiles();
        Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = GetParam();
    }
    void TearDown() override {
        window.hide();
        // Detaches the content before the next parameter's test builds new content into the same
        // window.
        window.unset_child();
        Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
        testing::runMainLoopFor(50ms);
        testing::resetSharedProfiles();
    }

    double contrastOf(Gtk::Widget& content, const std::string& text) {
        window.set_default_size(700, 600);
        window.set_child(content);
        window.present();
        Gtk::Label* label = nullptr;
        // The label may appear only after the view has built itself, so the loop is pumped for up
        // to 5 s until a mapped label shows the text.
        EXPECT_TRUE(testing::runMainLoopUntil([&] { return (label = labelShowing(window, text)) != nullptr; }, 5s))
            << text;
        if (!label) return 0;
        testing::runMainLoopFor(100ms);  // settled after the first frames
        return measuredContrast(window, *label);
    }

    testing::TempXdg home;
    GrantedPermissions permissions;
    ShortcutPreferences preferences;
    NoHotKeys hotKeys;
    Gtk::Window window;
};

TEST_P(TextContrastTest, TheOnboardingsCurrentStepCaption) {
    OnboardingView::Services services{permissions, OnboardingViewModel::Session::x11, preferences, hotKeys, {}};
    EXPECT_GE(contrastOf(*Gtk::make_managed<OnboardingView>(services, [] {}), "Current"), 4.5);
}

TEST_P(TextContrastTest, TheProfilesPanesNewProfileButton) {
    auto* pane = Gtk::make_managed<ProfilesSettingsView>(testing::sharedProfiles(), ProfileManager::DeletionServices{});
    EXPECT_GE(contrastOf(*pane, "New Profile"), 4.5);
}

INSTANTIATE_TEST_SUITE_P(Themes, TextContrastTest, ::testing::Values(false, true),
                         [](const auto& dark) { return dark.param ? std::string("Dark") : std::string("Light"); });

}  // namespace
}  // namespace tavrin
