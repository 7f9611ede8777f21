// Clicks the page's button that enlarges the prompt input.
(function () {
    const selectors = [
        'button.fullscreen-button',
        'button[aria-label="Expand input to Fullscreen"]',
        'button[mattooltip="Fullscreen"]',
        '.fullscreen-button-container button'
    ];
    for (const selector of selectors) {
        const button = document.querySelector(selector);
        if (button) {
            const visible = button.offsetParent !== null;
            const rect = button.getBoundingClientRect();
            console.log('[Tavrin:Fullscreen] Found button with ' + selector + ', visible: ' + visible +
                ', rect: ' + JSON.stringify({ x: rect.x, y: rect.y, width: rect.width, height: rect.height }));
            button.click();
            return true;
        }
    }
    console.log('[Tavrin:Fullscreen] No button matched: ' + selectors.join(' | '));
    const candidates = Array.from(document.querySelectorAll('button')).filter(function (button) {
        const label = button.getAttribute('aria-label') || '';
        const tooltip = button.getAttribute('mattooltip') || '';
        return String(button.className).indexOf('fullscreen') >= 0 ||
            label.indexOf('ullscreen') >= 0 || tooltip.indexOf('ullscreen') >= 0;
    });
    console.log('[Tavrin:Fullscreen] Candidate buttons: ' + candidates.length);
    candidates.forEach(function (button) {
        console.log('[Tavrin:Fullscreen] class=' + button.className + ' label=' +
            (button.getAttribute('aria-label') || button.getAttribute('mattooltip') || ''));
    });
    return false;
})();
