// Answers the gems of the side navigation as a JSON text of [{ gem_id, title }].
(function () {
    const gems = [];
    for (const item of Array.from(document.querySelectorAll('.bot-item'))) {
        const name = item.querySelector('span.bot-name');
        const jslog = item.getAttribute('jslog');
        if (!name || jslog === null) {
            continue;
        }
        const match = jslog.match(/"([a-f0-9]{12})"/);
        if (!match) {
            continue;
        }
        gems.push({ gem_id: match[1], title: (name.textContent || '').trim() });
    }
    return JSON.stringify(gems);
})();
