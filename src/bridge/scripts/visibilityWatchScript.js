// Keeps in the page what it last heard of its own visibility. A page's visibility state changes at
// once, but its "visibilitychange" event comes a task later: until it has come, what the page does
// when it is shown (drawing, moving to another view) has not run. Installed at document start.
(function () {
    if (window.__tavrinHeardVisibility !== undefined) {
        return true;
    }
    window.__tavrinHeardVisibility = document.visibilityState;
    document.addEventListener('visibilitychange', function () {
        window.__tavrinHeardVisibility = document.visibilityState;
    }, true);
    return true;
})();
