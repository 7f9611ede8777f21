// Removes the export overlay when the page has one.
(function () {
    const overlay = document.getElementById('tavrin-export-overlay');
    if (overlay) {
        overlay.remove();
        console.log('[Tavrin] Export overlay hidden');
    }
    return true;
})();
