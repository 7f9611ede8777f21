/*
 * Tests PermissionManager against fakes for the permission status source and the settings opener,
 * with opt-out choices kept in a UserDefaults file in a temporary XDG home. checkPermissions,
 * checkAccessibility and checkMicrophone add at most one toast, and they add it from the main
 * loop, so each check is followed by settle(). Microphone requests are answered through a callback
 * according to the reported status. With DesktopPermissionStatus every check passes and nothing is
 * shown.
 */
#include <gtest/gtest.h>

#include "platform/desktop/DesktopSettingsOpener.hpp"
#include "platform/permissions/DesktopPermissionStatus.hpp"
#include "platform/permissions/PermissionManager.hpp"
#include "storage/ToastManager.hpp"
#include "core/UserDefaults.hpp"
#include "support/MainLoop.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

// A status source whose answers each test sets. requestMicrophoneAccess counts its calls and
// answers synchronously with `answer`, so the callback has run before the request returns.
class FakeStatus : public PermissionStatusSource {
public:
    bool trusted = true;
    MicrophoneStatus microphone = MicrophoneStatus::authorized;
    bool answer = true;
    int requests = 0;

    bool isAccessibilityTrusted() override { return trusted; }
    MicrophoneStatus microphoneStatus() override { return microphone; }
    void requestMicrophoneAccess(std::function<void(bool)> done) override {
        ++requests;
        done(answer);
    }
};

// Counts how often the settings are opened and reports success every time.
class FakeOpener : public DesktopSettingsOpener {
public:
    int opened = 0;
    bool openAccessibilitySettings() override {
        ++opened;
        return true;
    }
};

// Members are built in declaration order. The defaults need home's folder, and manager takes the
// defaults pointer and references to status and opener, so all of those must come first.
class PermissionManagerTest : public ::testing::Test {
protected:
    testing::TempXdg home;
    UserDefaults defaults{home.appConfig() / "defaults.ini"};
    FakeStatus status;
    FakeOpener opener;
    PermissionManager manager{&defaults, status, opener};
    // A shared toast surface for tests that don't build their own.
    ToastManager toasts;

    // Toasts are added from the main loop; let it run its pending tasks.
    void settle() { testing::runMainLoopFor(std::chrono::milliseconds(50)); }
};

TEST_F(PermissionManagerTest, ShowsAtMostOneToastAccessibilityFirst) {
    struct Case {
        bool trusted;
        MicrophoneStatus microphone;
        bool accessibilityOptOut;
        bool microphoneOptOut;
        const char* expectedTitle;  // nullptr: no toast
    };
    const Case cases[] = {
        {true, MicrophoneStatus::authorized, false, false, nullptr},
        {false, MicrophoneStatus::denied, false, false, PermissionManager::accessibilityToastTitle},
        // Opted out of the accessibility toast: the microphone isn't looked at either.
        {false, MicrophoneStatus::denied, true, false, nullptr},
        {true, MicrophoneStatus::notDetermined, false, false, PermissionManager::microphoneToastTitle},
        {true, MicrophoneStatus::restricted, false, true, nullptr},
    };
    for (const auto& c : cases) {
        status.trusted = c.trusted;
        status.microphone = c.microphone;
        defaults.setBool(PermissionManager::accessibilityToastOptOutKey, c.accessibilityOptOut);
        defaults.setBool(PermissionManager::microphoneToastOptOutKey, c.microphoneOptOut);
        // A fresh ToastManager for each case keeps a toast left from an earlier case from being
        // counted.
        ToastManager surface;
        manager.checkPermissions(&surface);
        settle();
        if (!c.expectedTitle) {
            EXPECT_TRUE(surface.toasts().empty());
            continue;
        }
        // Whichever permission is missing, the toast has the same action label, highlight and
        // 8-second duration, and it has no second action.
        ASSERT_EQ(surface.toasts().size(), 1u);
        const auto& toast = surface.toasts().front();
        EXPECT_EQ(toast.title, c.expectedTitle);
        EXPECT_EQ(toast.actionLabel, std::optional<std::string>("Grant Access"));
        EXPECT_TRUE(toast.isActionHighlighted);
        EXPECT_DOUBLE_EQ(toast.duration, 8.0);
        EXPECT_FALSE(toast.hasSecondaryAction());
    }
}

TEST_F(PermissionManagerTest, GrantAccessOpensTheDesktopSettingsOnlyWhenUntrusted) {
    status.trusted = false;
    manager.checkAccessibility(&toasts);
    settle();
    ASSERT_EQ(toasts.toasts().size(), 1u);
    // Runs the toast's action directly. With trust still false, the action calls the opener once.
    toasts.toasts().front().action();
    EXPECT_EQ(opener.opened, 1);

    // Once trusted, a request succeeds without opening the settings again, so the count stays at
    // 1.
    status.trusted = true;
    EXPECT_TRUE(manager.requestAccessibilityPermission());
    EXPECT_EQ(opener.opened, 1);
}

TEST_F(PermissionManagerTest, MicrophoneRequestAnswersByStatus) {
    struct Case {
        MicrophoneStatus status;
        bool userAnswer;
        bool expected;
        int requestsMade;
    };
    // Only notDetermined asks the status source, and then the user's answer decides. denied and
    // restricted give false without asking, and authorized gives true.
    const Case cases[] = {
        {MicrophoneStatus::notDetermined, true, true, 1}, {MicrophoneStatus::notDetermined, false, false, 1},
        {MicrophoneStatus::denied, true, false, 0},       {MicrophoneStatus::restricted, true, false, 0},
        {MicrophoneStatus::authorized, false, true, 0},
    };
    for (const auto& c : cases) {
        status.microphone = c.status;
        status.answer = c.userAnswer;
        // Reset for each case so requestsMade counts only this request.
        status.requests = 0;
        std::optional<bool> answer;
        manager.requestMicrophonePermission([&](bool granted) { answer = granted; });
        // The answer is already set here: the fake replies synchronously and the other statuses
        // need no question.
        EXPECT_EQ(answer, std::optional<bool>(c.expected));
        EXPECT_EQ(status.requests, c.requestsMade);
    }
}

TEST_F(PermissionManagerTest, WithoutAToastManagerChecksOnlyLog) {
    status.trusted = false;
    // With a null surface the check has nowhere to put a toast; the fixture's toasts was never
    // passed in, so it must stay empty.
    manager.checkAccessibility(nullptr);
    status.trusted = true;
    status.microphone = MicrophoneStatus::denied;
    manager.checkMicrophone(nullptr);
    settle();
    EXPECT_TRUE(toasts.toasts().empty());
}

TEST_F(PermissionManagerTest, TheLinuxDesktopNeedsNothingSoNoToastAppears) {
    DesktopPermissionStatus desktop;
    // The same defaults and opener, but the desktop status source, under which nothing is missing
    // and the opener is never called.
    PermissionManager onLinux(&defaults, desktop, opener);
    EXPECT_TRUE(onLinux.isAccessibilityTrusted());
    EXPECT_EQ(onLinux.microphoneStatus(), MicrophoneStatus::authorized);
    onLinux.checkPermissions(&toasts);
    settle();
    EXPECT_TRUE(toasts.toasts().empty());
    EXPECT_TRUE(onLinux.requestAccessibilityPermission());
    EXPECT_EQ(opener.opened, 0);
}

}  // namespace
}  // namespace tavrin
