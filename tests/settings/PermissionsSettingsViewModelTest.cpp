/*
 * Tests the permissions pane's view model against a fake desktop whose answers the test can
 * change. The view model writes the two toast opt-out flags to the user defaults and reads them
 * back when it is made again. It shows granted states only after it has checked the desktop again.
 * A refused microphone request opens the microphone settings. The hot-key description depends on
 * the session flag passed to the constructor.
 */
#include <gtest/gtest.h>

#include "core/UserDefaults.hpp"
#include "settings/PermissionService.hpp"
#include "settings/PermissionsSettingsViewModel.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

// A desktop whose answers the test sets; the microphone question answers `answer`.
class FakePermissions : public PermissionService {
public:
    // `trusted` and `microphone` are what the checks return; `answer` is what the next microphone
    // request grants; `calls` logs each request in order.
    bool trusted = false;
    bool microphone = false;
    bool answer = false;
    std::vector<std::string> calls;

    bool isAccessibilityTrusted() override { return trusted; }
    bool isMicrophoneAuthorized() override { return microphone; }
    bool requestAccessibilityPermission() override {
        calls.push_back("accessibility");
        return trusted;
    }
    // Answers at once on the same call stack and also changes what later microphone checks return.
    void requestMicrophonePermission(std::function<void(bool)> done) override {
        calls.push_back("microphone");
        microphone = answer;
        done(answer);
    }
    void openMicrophoneSettings() override { calls.push_back("microphone settings"); }
};

class PermissionsSettingsViewModelTest : public ::testing::Test {
protected:
    testing::TempXdg home;
    UserDefaults defaults{home.appConfig() / "defaults.ini"};
    FakePermissions desktop;
};

TEST_F(PermissionsSettingsViewModelTest, OptOutFlagsAreStoredOnEveryAssignment) {
    {
        // The inner scope destroys this view model before `reopened` is built, so the flags can
        // only come back from the defaults.
        PermissionsSettingsViewModel viewModel(desktop, defaults, false);
        // Showing the pane stores nothing.
        EXPECT_FALSE(defaults.contains("accessibilityToastOptOut"));
        EXPECT_FALSE(defaults.contains("microphoneToastOptOut"));
        viewModel.setMicrophoneOptedOut(true);
        EXPECT_TRUE(defaults.boolForKey("microphoneToastOptOut"));
        EXPECT_FALSE(defaults.boolForKey("accessibilityToastOptOut"));
    }
    PermissionsSettingsViewModel reopened(desktop, defaults, false);
    EXPECT_TRUE(reopened.isMicrophoneOptedOut());
    EXPECT_FALSE(reopened.isAccessibilityOptedOut());
}

TEST_F(PermissionsSettingsViewModelTest, ChecksReadTheDesktopAndRequestsCheckAgain) {
    PermissionsSettingsViewModel viewModel(desktop, defaults, false);
    // Spins the loop once so any work queued when the view model was built can run before the
    // first check.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return true; }));
    testing::runMainLoopFor(20ms);
    EXPECT_FALSE(viewModel.isAccessibilityGranted());
    EXPECT_FALSE(viewModel.isMicrophoneGranted());

    // Granted meanwhile: shown only after a check.
    desktop.trusted = true;
    // The fake now reports trust, but the view model shows it only after its next check.
    testing::runMainLoopFor(20ms);
    EXPECT_FALSE(viewModel.isAccessibilityGranted());
    viewModel.requestAccessibility();
    // Still not shown after 500 ms, since the check after a request is delayed; the next wait
    // allows up to two seconds.
    testing::runMainLoopFor(500ms);
    EXPECT_FALSE(viewModel.isAccessibilityGranted());  // the check waits a second
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return viewModel.isAccessibilityGranted(); }, 2s));

    // A refused microphone opens its settings; a granted one doesn't.
    viewModel.requestMicrophone();
    // Three calls means the refused answer led to openMicrophoneSettings after the accessibility
    // and microphone requests.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return desktop.calls.size() == 3; }));
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"accessibility", "microphone", "microphone settings"}));
    EXPECT_FALSE(viewModel.isMicrophoneGranted());
    desktop.answer = true;
    viewModel.requestMicrophone();
    EXPECT_TRUE(testing::runMainLoopUntil([&] { return viewModel.isMicrophoneGranted(); }));
    // Only the fourth call, the microphone request, is logged, so a granted answer does not open
    // the settings.
    EXPECT_EQ(desktop.calls.size(), 4u);
}

TEST_F(PermissionsSettingsViewModelTest, TheHotKeyRowSaysWhatTheSessionNeeds) {
    // The last argument marks a Wayland session; only then does the description name the toggle
    // command, in curly quotes.
    PermissionsSettingsViewModel x11(desktop, defaults, false);
    PermissionsSettingsViewModel wayland(desktop, defaults, true);
    EXPECT_EQ(x11.accessibilityDescription().find("tavrin --toggle"), std::string::npos);
    EXPECT_NE(wayland.accessibilityDescription().find("\u201Ctavrin --toggle\u201D"), std::string::npos);
}

}  // namespace
}  // namespace tavrin
