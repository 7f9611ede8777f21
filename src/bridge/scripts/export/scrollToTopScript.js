// Scrolls the oldest rendered exchange to the top of the view, so the page renders older ones.
(function () {
    const first = document.querySelector('.conversation-container');
    if (!first) {
        return { scrolled: false, error: 'Container not found' };
    }
    first.scrollIntoView({ block: 'start', behavior: 'instant' });
    return { scrolled: true };
})();
