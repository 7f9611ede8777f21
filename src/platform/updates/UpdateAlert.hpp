#pragma once

#include "platform/updates/UpdateCheckResult.hpp"

namespace tavrin {

// The alerts of the updater. A newer release offers to open its release page in the browser;
// nothing is downloaded.
class UpdateAlert {
public:
    static void present(const UpdateCheckResult& result, bool userInitiated);
};

}  // namespace tavrin
