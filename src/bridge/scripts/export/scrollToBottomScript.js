// Scrolls the newest exchange to the bottom of the view; `moved` tells whether anything scrolled.
(function () {
    const all = document.querySelectorAll('.conversation-container');
    if (all.length === 0) {
        return { scrolled: false, error: 'Container not found' };
    }
    const last = all[all.length - 1];
    function offsets() {
        const list = [window.scrollY];
        for (let node = last.parentElement; node; node = node.parentElement) {
            list.push(node.scrollTop);
        }
        return list.join(',');
    }
    const before = offsets();
    last.scrollIntoView({ block: 'end', behavior: 'instant' });
    return { scrolled: true, moved: offsets() !== before };
})();
