// Answers the gems of the Gems page's main list as a JSON text of [{ gem_id, title }].
(function () {
    const gems = [];
    for (const row of Array.from(document.querySelectorAll('a.bot-row'))) {
        const href = row.getAttribute('href');
        const title = row.querySelector('span.title');
        if (href === null || !title) {
            continue;
        }
        const match = href.match(/\/gem\/([a-f0-9]{12})/);
        if (!match) {
            continue;
        }
        gems.push({ gem_id: match[1], title: (title.textContent || '').trim() });
    }
    return JSON.stringify(gems);
})();
