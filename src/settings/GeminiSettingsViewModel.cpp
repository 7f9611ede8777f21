/*
 * Holds two Gemini settings mirrored from UserDefaults and emits changed_ after every load or
 * toggle. Each toggle writes the flipped value first and flips its cached copy only when the write
 * succeeds; only a successful hide-Ultra-upsell toggle also posts a notification.
 */
#include "settings/GeminiSettingsViewModel.hpp"

#include "core/NotificationCenter.hpp"
#include "core/NotificationNames.hpp"
#include "core/UserDefaults.hpp"

namespace tavrin {

GeminiSettingsViewModel::GeminiSettingsViewModel(UserDefaults& defaults, NotificationCenter& notifications)
    : defaults_(defaults), notifications_(notifications) {
    // The first read is queued on the main queue, wrapped by lifetime_, instead of done in the
    // constructor.
    MainQueue::async(lifetime_.wrap([this]() { loadSettings(); }));
}

void GeminiSettingsViewModel::loadSettings() {
    isAutoDefaultToProEnabled_ = defaults_.boolForKey(autoDefaultToProKey);
    isHideUltraUpsell_ = defaults_.boolForKey(hideUltraUpsellKey);
    changed_.emit();
}

void GeminiSettingsViewModel::toggleAutoDefaultToPro() {
    // A value that could not be saved stays as it was (the store reports why).
    if (defaults_.setBool(autoDefaultToProKey, !isAutoDefaultToProEnabled_)) {
        isAutoDefaultToProEnabled_ = !isAutoDefaultToProEnabled_;
    }
    changed_.emit();
}

void GeminiSettingsViewModel::toggleHideUltraUpsell() {
    // A failed write still emits changed_, so a view can show the unchanged value again.
    if (!defaults_.setBool(hideUltraUpsellKey, !isHideUltraUpsell_)) {
        changed_.emit();
        return;
    }
    isHideUltraUpsell_ = !isHideUltraUpsell_;
    changed_.emit();
    // Posted only after the cached value and changed_ reflect the new setting; a failed write
    // posts nothing.
    notifications_.post(notifications::hideUltraUpsellDidChange);
}

}  // namespace tavrin
