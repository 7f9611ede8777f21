/*
 * Checks the onboarding view model's step gates against a fake permission source and the shared
 * notification center. FakePermissions stands in for the desktop's grants, and walkTo moves a
 * fresh model forward with nextStep, waiting on the main loop for each move. The tests then read
 * canProceed, currentStep and the permission flags. Hot-key presses arrive as
 * hotkeyToggleTriggered posts, and the main loop runs before the model is read again.
 */
#include <gtest/gtest.h>

#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "onboarding/OnboardingViewModel.hpp"
#include "support/MainLoop.hpp"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Session = OnboardingViewModel::Session;
using Step = OnboardingStep;

// Grants accessibility and withholds the microphone by default. requestMicrophone sets the
// microphone flag to grantMicrophone and calls done at once, so the answer is already there when
// it returns.
class FakePermissions : public OnboardingPermissions {
public:
    bool accessibility = true;
    bool microphone = false;
    bool grantMicrophone = true;
    int accessibilityRequests = 0;
    bool isAccessibilityGranted() override { return accessibility; }
    bool isMicrophoneGranted() override { return microphone; }
    void requestAccessibility() override { ++accessibilityRequests; }
    void requestMicrophone(std::function<void()> done) override {
        microphone = grantMicrophone;
        done();
    }
};

// Drives a fresh model to `step`, firing the hot key on the hot-key step when asked.
void walkTo(OnboardingViewModel& model, Step step, bool fireHotKey) {
    // Each turn moves one step. On the hot-key step the key is fired first when asked, because
    // that step does not let the model on until it has been pressed.
    while (model.currentStep() != step) {
        if (model.currentStep() == Step::hotkey && fireHotKey) {
            NotificationCenter::defaultCenter().post(notifications::hotkeyToggleTriggered);
            // Gives the posted notification a turn of the main loop to reach the model before
            // nextStep asks whether it may go on.
            testing::runMainLoopFor(20ms);
        }
        const Step before = model.currentStep();
        model.nextStep();
        ASSERT_TRUE(testing::runMainLoopUntil([&] { return model.currentStep() != before; }, 1s))
            << "stuck on step " << rawValue(before);
    }
}

struct GateCase {
    Step step;
    Session session;
    // Whether the key is pressed after reaching the step. walkTo stops as soon as it arrives, so a
    // hot-key case without this has never seen a press.
    bool hotKeyFired;
    bool mayGoOn;
};

// Accessibility needs no grant on either desktop, so only the hot-key test gates.
const GateCase gateCases[] = {
    {Step::welcome, Session::x11, false, true},     {Step::welcome, Session::wayland, false, true},
    {Step::permissions, Session::x11, false, true}, {Step::permissions, Session::wayland, false, true},
    {Step::hotkey, Session::x11, false, false},     {Step::hotkey, Session::wayland, false, false},
    {Step::hotkey, Session::x11, true, true},       {Step::hotkey, Session::wayland, true, true},
    {Step::completion, Session::x11, true, true},   {Step::completion, Session::wayland, true, true},
};

TEST(OnboardingViewModelTest, EachStepsGateByDesktopAndHotKey) {
    for (const auto& c : gateCases) {
        FakePermissions permissions;
        OnboardingViewModel model(permissions, c.session);
        // Firing while walking lets the completion cases get past the hot-key step. For the
        // hot-key cases the loop ends on arrival, before any press.
        walkTo(model, c.step, true);
        if (c.step == Step::hotkey && c.hotKeyFired) {
            NotificationCenter::defaultCenter().post(notifications::hotkeyToggleTriggered);
            testing::runMainLoopFor(20ms);
        }
        EXPECT_EQ(model.canProceed(), c.mayGoOn)
            << "step " << rawValue(c.step) << (c.session == Session::x11 ? " x11" : " wayland")
            << (c.hotKeyFired ? " fired" : "");
        // nextStep() moves exactly when the gate allows it (and never past the last step).
        model.nextStep();
        // Time for an accepted move to land. For {hotkey, x11, false, false} the step stays
        // hotkey. Completion stays put even with its gate open.
        testing::runMainLoopFor(20ms);
        const bool moved = model.currentStep() != c.step;
        EXPECT_EQ(moved, c.mayGoOn && c.step != Step::completion) << "step " << rawValue(c.step);
    }
}

TEST(OnboardingViewModelTest, TheHotKeyCountsOnlyOnItsStepAndStaysCounted) {
    FakePermissions permissions;
    OnboardingViewModel model(permissions, Session::x11);
    // Fired on the welcome and permissions steps: not counted.
    NotificationCenter::defaultCenter().post(notifications::hotkeyToggleTriggered);
    walkTo(model, Step::permissions, false);
    NotificationCenter::defaultCenter().post(notifications::hotkeyToggleTriggered);
    walkTo(model, Step::hotkey, false);
    // Arrival alone does not count the key: the two earlier posts were made on other steps, so the
    // gate is still shut here.
    EXPECT_FALSE(model.hotkeyTested());
    EXPECT_FALSE(model.canProceed());
    NotificationCenter::defaultCenter().post(notifications::hotkeyToggleTriggered);
    // Only a post made while on the hot-key step sets hotkeyTested; the wait gives its delivery up
    // to a second.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return model.hotkeyTested(); }, 1s));
    // Back to permissions and forward again: still passed.
    model.previousStep();
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return model.currentStep() == Step::permissions; }, 1s));
    // Walked forward without firing, so the open gate below comes from the earlier press alone.
    walkTo(model, Step::hotkey, false);
    EXPECT_TRUE(model.canProceed());
    // Back from the first step stays there.
    OnboardingViewModel fresh(permissions, Session::x11);
    fresh.previousStep();
    testing::runMainLoopFor(20ms);
    EXPECT_EQ(fresh.currentStep(), Step::welcome);
    // Raw values 4 and -1 map to no step.
    EXPECT_FALSE(onboardingStepFromRaw(4).has_value());
    EXPECT_FALSE(onboardingStepFromRaw(-1).has_value());
}

TEST(OnboardingViewModelTest, PermissionFlagsFollowThePollAndGateThePermissionsStep) {
    FakePermissions permissions;
    permissions.accessibility = false;
    // Accessibility starts refused, so the model's first reading is false.
    OnboardingViewModel model(permissions, Session::x11);
    EXPECT_FALSE(model.hasAccessibilityPermission());
    walkTo(model, Step::permissions, false);
    EXPECT_FALSE(model.canProceed());
    // Refused accessibility holds the model on permissions even after 50 ms of main loop.
    model.nextStep();
    testing::runMainLoopFor(50ms);
    EXPECT_EQ(model.currentStep(), Step::permissions);

    // A grant made elsewhere opens the gate at the next poll, without any call.
    permissions.accessibility = true;
    // The model re-reads the fake by polling on its own, so changing the flag alone flips
    // canProceed; the wait gives that poll up to three seconds.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return model.canProceed(); }, 3s));
    permissions.accessibility = false;
    // The same poll closes the gate again when the grant is withdrawn.
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return !model.canProceed(); }, 3s));

    // The microphone is asked for, re-read, and never gates.
    permissions.accessibility = true;
    model.checkPermissions();
    EXPECT_FALSE(model.hasMicrophonePermission());
    // The fake grants at once and calls back synchronously, so the flag is true with no main-loop
    // turn.
    model.requestMicrophonePermission();
    EXPECT_TRUE(model.hasMicrophonePermission());
    permissions.grantMicrophone = false;
    permissions.microphone = false;
    // Re-reading with the microphone refused leaves the gate open, since only accessibility gates
    // this step.
    model.checkPermissions();
    EXPECT_TRUE(model.canProceed());
}

}  // namespace
}  // namespace tavrin
