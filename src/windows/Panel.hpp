#pragma once

#include <memory>
#include <string>

namespace tavrin {

class WebViewStore;
class AppSetup;
class SlashCommandAutocompleteManager;

// One Gemini page of a main window. The model hands panels around by value; the page handle,
// the first-sync object and the suggestion state are shared by reference.
struct Panel {
    std::string id;      // fresh for every panel; the container keys its widgets by it
    double width = 0.0;  // never changed by the model (the live widths are the container's)
    std::string url;     // the address the page is opened with; navigation does not change it
    std::shared_ptr<WebViewStore> webViewStore;
    std::shared_ptr<AppSetup> appSetup;
    std::shared_ptr<SlashCommandAutocompleteManager> autocompleteManager;
    std::string profileId;  // the window's profile; chooses the page's website data
};

}  // namespace tavrin
