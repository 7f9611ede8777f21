// Ends every gemListShownScript still waiting in the page: each answers false at once.
(function () {
    window.dispatchEvent(new Event('tavrin-gem-list-wait-end'));
    return true;
})();
