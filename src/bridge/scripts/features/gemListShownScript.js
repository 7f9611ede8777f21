// Function body; argument `patience` (milliseconds). Answers true as soon as the page shows a
// gem list (a gem in the side navigation or a row of the Gems page's list), at once when it
// already does; false when none has appeared within `patience`, or at once when
// gemListWaitEndScript ends the wait.
const shown = function () {
    return document.querySelector('.bot-item span.bot-name, a.bot-row[href*="/gem/"]') !== null;
};
if (shown()) {
    return true;
}
return await new Promise(function (resolve) {
    const observer = new MutationObserver(function () {
        if (shown()) {
            finish(true);
        }
    });
    const timer = setTimeout(function () {
        finish(false);
    }, Number(patience));
    const end = function () {
        finish(false);
    };
    window.addEventListener('tavrin-gem-list-wait-end', end);
    function finish(answer) {
        window.removeEventListener('tavrin-gem-list-wait-end', end);
        observer.disconnect();
        clearTimeout(timer);
        resolve(answer);
    }
    observer.observe(document.documentElement, { childList: true, subtree: true, attributes: true });
});
