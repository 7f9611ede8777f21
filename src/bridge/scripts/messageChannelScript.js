// Gives Tavrin's own scripts in the top frame the one way to post messages that the app acts
// on: every message carries this web view's token, which frames inside the page (other
// origins) cannot read. Installed at document start in the top frame, before the other scripts.
(function (token) {
    if (window.top !== window || window.__tavrinPostMessage) {
        return false;
    }
    const handlers = window.webkit && window.webkit.messageHandlers;
    if (!handlers) {
        return false;
    }
    Object.defineProperty(window, '__tavrinPostMessage', {
        value: function (name, body) {
            const handler = handlers[name];
            if (!handler) {
                throw new Error('no message handler named ' + name);
            }
            handler.postMessage(Object.assign({}, body, { token: token }));
        },
        enumerable: false,
        configurable: false,
        writable: false
    });
    return true;
})('__TAVRIN_MESSAGE_TOKEN__');
