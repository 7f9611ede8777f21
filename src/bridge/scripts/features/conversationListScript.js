// Answers the conversations of the side navigation, in page order, as an array of
// { id, title, url, isPinned }. Reads text content only, so no layout is forced.
(function () {
    const list = [];
    const container = document.querySelector('.conversations-container');
    if (!container) {
        return list;
    }
    const items = container.querySelectorAll('.conversation-items-container');
    for (const item of Array.from(items)) {
        const link = item.querySelector('a[data-test-id="conversation"]');
        if (!link) {
            continue;
        }
        const titleElement = link.querySelector('.conversation-title');
        if (!titleElement) {
            continue;
        }
        const href = link.getAttribute('href');
        if (!href) {
            continue;
        }
        const match = href.match(/\/app\/([a-f0-9]+)/);
        if (!match) {
            continue;
        }
        const title = (titleElement.textContent || '').trim();
        if (!title) {
            continue;
        }
        list.push({
            id: match[1],
            title: title,
            url: href,
            isPinned: link.querySelector('.conversation-pin-icon') !== null,
        });
    }
    return list;
})();
