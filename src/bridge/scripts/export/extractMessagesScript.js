// Answers the rendered messages of the open conversation as JSON text: one object per message
// with "t" (text), "u" ("user" or "bot"), "i" (images: "u" address, "a" alternative text,
// "l" null) and "id" (the exchange's identity on the page, with the sender telling the two
// messages of one exchange apart). Exchanges without an id of their own get a number once.
(function () {
    function collectImages(container, selector) {
        const images = [];
        container.querySelectorAll(selector).forEach(function (element) {
            const src = element.getAttribute('src');
            if (!src || !src.startsWith('http')) {
                return;
            }
            const alt = element.getAttribute('alt');
            images.push({ u: src, a: alt ? alt : null, l: null });
        });
        return images;
    }

    function exchangeIdentity(container) {
        if (container.id) {
            return 'page:' + container.id;
        }
        let assigned = container.getAttribute('data-tavrin-exchange');
        if (!assigned) {
            const root = document.documentElement;
            const next = (parseInt(root.getAttribute('data-tavrin-exchanges') || '0', 10) || 0) + 1;
            root.setAttribute('data-tavrin-exchanges', String(next));
            assigned = String(next);
            container.setAttribute('data-tavrin-exchange', assigned);
        }
        return 'assigned:' + assigned;
    }

    try {
        const messages = [];
        const containers = document.querySelectorAll('.conversation-container.message-actions-hover-boundary');
        console.log('Found containers:', containers.length);
        containers.forEach(function (container, index) {
            const identity = exchangeIdentity(container);
            const query = container.querySelector('.user-query-bubble-with-background .query-text');
            if (query) {
                const text = (query.innerText || '').trim();
                if (text) {
                    const message = { t: text, u: 'user', id: identity };
                    const images = collectImages(container, '.preview-image, .query-file-preview img');
                    if (images.length > 0) {
                        message.i = images;
                    }
                    messages.push(message);
                    console.log('Added user message', index, 'with', images.length, 'images');
                }
            }
            const answer = container.querySelector('.model-response-text .markdown');
            if (answer) {
                const text = (answer.innerText || '').trim();
                const images = collectImages(container,
                    'single-image img.image, .generated-image img, .attachment-container img, generated-image img');
                if (text || images.length > 0) {
                    const message = { t: text, u: 'bot', id: identity };
                    if (images.length > 0) {
                        message.i = images;
                    }
                    messages.push(message);
                    console.log('Added bot message', index, 'with text:', !!text, 'and', images.length, 'images');
                }
            }
        });
        console.log('Total messages extracted:', messages.length);
        const json = JSON.stringify(messages);
        console.log('JSON length:', json.length);
        return json;
    } catch (error) {
        console.log('Error in extraction script:', error);
        return '[]';
    }
})();
