// Answers the open conversation's title, or "Conversation".
(function () {
    try {
        const title = document.querySelector("[data-test-id='conversation-title']");
        if (title) {
            return (title.innerText || title.textContent || '').trim();
        }
        const links = document.querySelectorAll('a[data-test-id="conversation"]');
        for (const link of Array.from(links)) {
            const selected = link.classList.contains('selected') || link.getAttribute('aria-selected') === 'true';
            const current = link.getAttribute('aria-current') === 'page' || link.getAttribute('aria-current') === 'true';
            if (selected && current) {
                const text = link.querySelector('.conversation-title');
                if (text) {
                    return (text.textContent || '').trim();
                }
            }
        }
        return 'Conversation';
    } catch (e) {
        return 'Conversation';
    }
})();
