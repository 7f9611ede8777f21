#pragma once

#include <chrono>
#include <memory>

namespace tavrin {

class WebViewStore;

// The automatic switch of a page to a Pro model: while the user default "autoDefaultToPro" is
// on, each page handle checks its model once, a few seconds after its web view is ready, and
// steps the model menu forward until the model button names a Pro model (at most 15 checks,
// one second apart). The one-step menu switch also serves the footers' model button.
// Main thread only.
class ProModelSwitch {
public:
    static constexpr const char* userDefaultsKey = "autoDefaultToPro";
    static constexpr int maxAttempts = 15;

    struct Timing {
        std::chrono::milliseconds initialDelay{3000};
        std::chrono::milliseconds retryDelay{1000};
    };
    // The waits of the check; tests shorten them.
    static Timing& timing();

    // Called on every ready report of the store's web view; starts the check at most once per
    // store, and only while the setting is on.
    static void checkAutoDefaultToPro(const std::shared_ptr<WebViewStore>& store);
    // One check; `attempt` counts from 0.
    static void checkModel(const std::shared_ptr<WebViewStore>& store, int attempt);
    // The footers' model switch: one step of the model menu, touching neither guard.
    static void switchModel(const std::shared_ptr<WebViewStore>& store);
};

}  // namespace tavrin
