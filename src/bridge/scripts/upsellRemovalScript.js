// Removes the page's upgrade banners and answers how many elements went.
(function () {
    let count = 0;
    document.querySelectorAll('.buttons-container.adv-upsell').forEach(function (element) {
        element.remove();
        count += 1;
    });
    document.querySelectorAll('.upgrade-container.g1-upsell-container').forEach(function (element) {
        element.remove();
        count += 1;
    });
    document.querySelectorAll('g1-dynamic-upsell-button').forEach(function (element) {
        if (!element.isConnected) {
            return;
        }
        const container = element.closest('.buttons-container');
        (container || element).remove();
        count += 1;
    });
    if (count > 0) {
        console.log('[Tavrin] Removed ' + count + ' Ultra upsell element(s)');
    }
    return count;
})();
