#pragma once

#include <array>
#include <optional>

namespace tavrin {

// The four pages of the first-run walk-through, in their order.
enum class OnboardingStep { welcome = 0, permissions = 1, hotkey = 2, completion = 3 };

inline constexpr std::array<OnboardingStep, 4> allOnboardingSteps = {
    OnboardingStep::welcome, OnboardingStep::permissions, OnboardingStep::hotkey, OnboardingStep::completion};

// The step of a raw value; nothing outside 0 to 3.
constexpr std::optional<OnboardingStep> onboardingStepFromRaw(int raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<OnboardingStep>(raw);
}

constexpr int rawValue(OnboardingStep step) { return static_cast<int>(step); }

}  // namespace tavrin
