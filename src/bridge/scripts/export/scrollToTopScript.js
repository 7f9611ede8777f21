// Scrolls the oldest rendered exchange to the top of the view, so the page renders older ones;
// `moved` tells whether anything scrolled.
(function () {
    const first = document.querySelector('.conversation-container');
    if (!first) {
        return { scrolled: false, error: 'Container not found' };
    }
    function offsets() {
        const list = [window.scrollY];
        for (let node = first.parentElement; node; node = node.parentElement) {
            list.push(node.scrollTop);
        }
        return list.join(',');
    }
    const before = offsets();
    first.scrollIntoView({ block: 'start', behavior: 'instant' });
    return { scrolled: true, moved: offsets() !== before };
})();
