// Clicks the page's side-navigation menu button.
(function () {
    const button = document.querySelector('button[data-test-id="side-nav-menu-button"]');
    if (!button) {
        return false;
    }
    button.click();
    return true;
})();
