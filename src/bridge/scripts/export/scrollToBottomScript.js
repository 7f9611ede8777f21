// Scrolls the newest exchange to the bottom of the view.
(function () {
    const all = document.querySelectorAll('.conversation-container');
    if (all.length === 0) {
        return { scrolled: false, error: 'Container not found' };
    }
    all[all.length - 1].scrollIntoView({ block: 'end', behavior: 'instant' });
    return { scrolled: true };
})();
