#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tavrin {

class DatabaseManager;
class ToastManager;
class WebViewStore;

// The model of the menu-bar footer: the menu-bar page and the active profile's database (as
// it was when the footer was made) for the Ctrl-digit keys, the bookmark toggle and exports.
class MenuBarFooterViewModel {
public:
    // `databaseManager`: the database of the presentation's profile, given when it is made.
    MenuBarFooterViewModel(std::shared_ptr<WebViewStore> webViewStore, std::shared_ptr<ToastManager> toastManager,
                           std::shared_ptr<DatabaseManager> databaseManager);
    ~MenuBarFooterViewModel();

    const std::shared_ptr<WebViewStore>& webViewStore() const { return webViewStore_; }
    const std::shared_ptr<DatabaseManager>& databaseManager() const { return databaseManager_; }
    const std::shared_ptr<ToastManager>& toastManager() const { return toastManager_; }

    // Starts the lookup of the digit's gem or bookmark and returns at once.
    void handleDigitShortcut(int digit);
    void toggleBookmark(std::function<void(const std::string&, const std::string&)> rename,
                        std::function<void(const std::string&)> organize);

private:
    std::shared_ptr<WebViewStore> webViewStore_;
    std::shared_ptr<DatabaseManager> databaseManager_;
    std::shared_ptr<ToastManager> toastManager_;
};

}  // namespace tavrin
