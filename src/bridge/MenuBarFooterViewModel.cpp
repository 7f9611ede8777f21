/*
 * Passes the footer's shortcut keys and bookmark toggle on to PageShortcutActions, always with the
 * web-view store, database and toast manager this model was built with.
 */
#include "bridge/MenuBarFooterViewModel.hpp"

#include "bridge/PageShortcutActions.hpp"
#include "bridge/WebViewStore.hpp"
#include "storage/DatabaseManager.hpp"
#include "core/MainQueue.hpp"
#include "storage/ToastManager.hpp"

namespace tavrin {

MenuBarFooterViewModel::MenuBarFooterViewModel(std::shared_ptr<WebViewStore> webViewStore,
                                               std::shared_ptr<ToastManager> toastManager,
                                               std::shared_ptr<DatabaseManager> databaseManager)
    : webViewStore_(std::move(webViewStore)),
      databaseManager_(std::move(databaseManager)),
      toastManager_(std::move(toastManager)) {}

MenuBarFooterViewModel::~MenuBarFooterViewModel() = default;

void MenuBarFooterViewModel::handleDigitShortcut(int digit) {
    // The digit becomes its text key, and the shared pointers are copied into the task, so the
    // lookup runs later on the main queue and keeps those objects alive until then, even when the
    // model is destroyed first.
    MainQueue::async(
        [key = std::to_string(digit), store = webViewStore_, database = databaseManager_, toasts = toastManager_]() {
            PageShortcutActions::handleDigitShortcut(key, store, database, toasts);
        });
}

void MenuBarFooterViewModel::toggleBookmark(std::function<void(const std::string&, const std::string&)> rename,
                                            std::function<void(const std::string&)> organize) {
    // Unlike the digit shortcut, this runs at once, within the caller's call; both callbacks are
    // handed on unchanged.
    PageShortcutActions::toggleBookmark(webViewStore_, databaseManager_, toastManager_, std::move(rename),
                                        std::move(organize));
}

}  // namespace tavrin
