#pragma once

#include <sigc++/signal.h>

#include "core/MainQueue.hpp"

namespace tavrin {

class NotificationCenter;
class UserDefaults;

// The two switches of the hosted page's behaviour: moving a new page to the Pro model, and
// removing the upgrade prompts. The page bridge reads the same defaults; hiding the prompts is
// announced so open pages follow at once. Main thread only.
class GeminiSettingsViewModel {
public:
    static constexpr const char* autoDefaultToProKey = "autoDefaultToPro";
    static constexpr const char* hideUltraUpsellKey = "hideUltraUpsell";

    // Reads both defaults from the main loop once made.
    GeminiSettingsViewModel(UserDefaults& defaults, NotificationCenter& notifications);

    bool isAutoDefaultToProEnabled() const { return isAutoDefaultToProEnabled_; }
    bool isHideUltraUpsell() const { return isHideUltraUpsell_; }

    void loadSettings();
    void toggleAutoDefaultToPro();
    // Stores the new value, then posts "hideUltraUpsellDidChange" (on and off alike).
    void toggleHideUltraUpsell();

    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    UserDefaults& defaults_;
    NotificationCenter& notifications_;
    bool isAutoDefaultToProEnabled_ = false;
    bool isHideUltraUpsell_ = false;
    sigc::signal<void()> changed_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
