// Function body; arguments `quietMs`, `idleMs` and `limitMs`. Waits until the conversation's
// rendered messages stop changing: answers once nothing in them has changed for `quietMs`
// after a change, or once nothing has changed within `idleMs`, and at the latest after
// `limitMs`. Only changes of the exchanges count (added, removed or edited), so the export's
// own overlay and the rest of the page don't keep the wait going. Answers {changed,
// firstChangeMs (from the frame at which the page heard of the scroll; -1 without a change),
// waitedMs}.
const start = performance.now();
let heard = start;
function isExchange(node) {
    return node.nodeType === Node.ELEMENT_NODE &&
        (node.matches('.conversation-container') || node.querySelector('.conversation-container') !== null);
}
function concernsMessages(record) {
    const target = record.target.nodeType === Node.ELEMENT_NODE ? record.target : record.target.parentElement;
    if (target && target.closest('.conversation-container')) {
        return true;
    }
    for (const node of record.addedNodes) {
        if (isExchange(node)) {
            return true;
        }
    }
    for (const node of record.removedNodes) {
        if (isExchange(node)) {
            return true;
        }
    }
    return false;
}
return await new Promise(function (resolve) {
    let firstChange = -1;
    let quietTimer = 0;
    let limitTimer = 0;
    let observer = null;
    function finish() {
        observer.disconnect();
        clearTimeout(quietTimer);
        clearTimeout(limitTimer);
        resolve({ changed: firstChange >= 0, firstChangeMs: firstChange, waitedMs: performance.now() - start });
    }
    function waitFor(delay) {
        clearTimeout(quietTimer);
        quietTimer = setTimeout(finish, delay);
    }
    observer = new MutationObserver(function (records) {
        if (!records.some(concernsMessages)) {
            return;
        }
        if (firstChange < 0) {
            firstChange = Math.max(0, performance.now() - heard);
        }
        waitFor(quietMs);
    });
    observer.observe(document.documentElement, { childList: true, subtree: true, characterData: true });
    limitTimer = setTimeout(finish, limitMs);
    // The page hears of a scroll at its next frame: the wait for a change counts from there, so
    // a busy page is not taken for one that has nothing to bring. A page that draws no frame
    // waits until the limit.
    requestAnimationFrame(function () {
        heard = performance.now();
        if (firstChange < 0) {
            waitFor(Math.min(idleMs, limitMs));
        }
    });
});
