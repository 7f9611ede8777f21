#pragma once

#include <string_view>

namespace tavrin {

// The texts of the page scripts, embedded from scripts/*.js when the program is built.
// Most are immediately invoked functions whose value is the result; insertPromptScript,
// typeAheadScript, replaceTextScript and setPreventDefaultScript are function bodies, which take
// their values as arguments (see WebViewStore), so no text is ever spliced into script source.
struct PageScripts {
    // Installed at document start in every page's top frame, in this order. The channel's text
    // holds "__TAVRIN_MESSAGE_TOKEN__", which the host replaces with the web view's token.
    static const std::string_view messageChannelScript;
    static const std::string_view clipboardPolyfillScript;
    static const std::string_view visibilityWatchScript;
    // Run by the web view host after every load.
    static const std::string_view inputListenerScript;
    static const std::string_view sidebarButtonScript;
    static const std::string_view upsellRemovalScript;
    // Run by the page handle.
    static const std::string_view focusPromptScript;
    static const std::string_view insertPromptScript;       // argument: text
    static const std::string_view typeAheadScript;
    static const std::string_view replaceTextScript;        // arguments: start, end, text
    static const std::string_view setPreventDefaultScript;  // argument: flag
    static const std::string_view toggleSideMenuScript;
    static const std::string_view fullscreenToggleScript;
    // The open conversation's title, or "Conversation".
    static const std::string_view conversationTitleScript;
};

}  // namespace tavrin
