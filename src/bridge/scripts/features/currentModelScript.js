// Answers the model menu button's trimmed text, or null when the page has no such button.
(function () {
    const button = document.querySelector('[data-test-id="bard-mode-menu-button"]');
    if (!button) {
        return null;
    }
    return (button.textContent || '').trim();
})();
