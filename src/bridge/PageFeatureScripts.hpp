#pragma once

#include <string_view>

namespace tavrin {

// The page scripts of the model switch, the export overlay, the conversation list and the gem
// sync, embedded from scripts/features/*.js when the program is built. The immediately invoked
// ones answer their result; the function bodies take their values as arguments.
struct PageFeatureScripts {
    // The model menu button's trimmed text, or null.
    static const std::string_view currentModelScript;
    // Opens the model menu and picks the next option; true when the button was clicked.
    static const std::string_view modelSwitchScript;
    // Export overlay. Bodies: showExportOverlayScript(message as markup),
    // updateExportOverlayScript(text as plain text).
    static const std::string_view showExportOverlayScript;
    static const std::string_view updateExportOverlayScript;
    static const std::string_view hideExportOverlayScript;
    // The side navigation's conversations: an array of { id, title, url, isPinned }.
    static const std::string_view conversationListScript;
    // Gems as JSON texts of [{ gem_id, title }]: side navigation and the Gems page's list.
    static const std::string_view gemSidebarScript;
    static const std::string_view gemMainListScript;
    // Body: gemListShownScript(patience in milliseconds): true once the page shows a gem list,
    // false when none appeared within the patience.
    static const std::string_view gemListShownScript;
    // Ends every gemListShownScript waiting in the page (each answers false).
    static const std::string_view gemListWaitEndScript;
};

}  // namespace tavrin
