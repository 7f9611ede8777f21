// Reports typing in the prompt field to the "inputLogger" message handler. Running it again
// replaces the listeners of the previous run.
(function () {
    const field = document.querySelector('.ql-editor[contenteditable="true"]');
    if (!field) {
        console.error('[InputListener] Prompt field not found');
        return false;
    }
    if (field._tavrinInputListener) {
        field.removeEventListener('input', field._tavrinInputListener);
    }
    if (field._tavrinKeydownListener) {
        field.removeEventListener('keydown', field._tavrinKeydownListener);
    }

    function post(body) {
        try {
            window.__tavrinPostMessage('inputLogger', body);
        } catch (e) {
            console.error('[InputListener] Cannot post message: ' + e);
        }
    }

    // UTF-16 code units from the start of the field's text to the end of the selection.
    function caretOffset() {
        const selection = window.getSelection();
        if (!selection || selection.rangeCount === 0) {
            return 0;
        }
        const range = selection.getRangeAt(0);
        const before = range.cloneRange();
        before.selectNodeContents(field);
        before.setEnd(range.endContainer, range.endOffset);
        return before.toString().length;
    }

    function isAtLineStart() {
        const selection = window.getSelection();
        if (!selection || selection.rangeCount === 0) {
            return false;
        }
        const range = selection.getRangeAt(0);
        const node = range.startContainer;
        if (node.nodeType !== Node.TEXT_NODE || range.startOffset > 1) {
            return false;
        }
        let element = node.parentElement;
        while (element && element !== field) {
            if (element.nodeName === 'P' || element.nodeName === 'DIV' || element.nodeName === 'LI') {
                for (const child of Array.from(element.childNodes)) {
                    if (child === node || child.contains(node)) {
                        return true;
                    }
                    if (child.nodeType === Node.TEXT_NODE && child.textContent.length > 0) {
                        return false;
                    }
                    if (child.nodeType === Node.ELEMENT_NODE && child.nodeName !== 'BR') {
                        return false;
                    }
                }
                return false;
            }
            element = element.parentElement;
        }
        return false;
    }

    const inputListener = function (event) {
        post({
            type: 'input',
            char: event.data || '',
            fullText: field.textContent || '',
            cursorPosition: caretOffset(),
            isAtLineStart: isAtLineStart()
        });
    };

    const watchedKeys = ['ArrowUp', 'ArrowDown', 'Enter', 'Escape', 'Backspace'];
    const withheldKeys = ['ArrowUp', 'ArrowDown', 'Enter'];
    const keydownListener = function (event) {
        const key = event.key;
        if (watchedKeys.indexOf(key) < 0) {
            return;
        }
        // Read before a withheld key's default action could change them.
        const fullText = field.textContent || '';
        const cursorPosition = caretOffset();
        if (field._shouldPreventDefault && withheldKeys.indexOf(key) >= 0) {
            event.preventDefault();
            event.stopPropagation();
        }
        post({ type: 'keydown', key: key, fullText: fullText, cursorPosition: cursorPosition });
    };

    field._tavrinInputListener = inputListener;
    field._tavrinKeydownListener = keydownListener;
    field.addEventListener('input', inputListener);
    field.addEventListener('keydown', keydownListener);
    console.log('[InputListener] Input and keydown listeners attached successfully');
    return true;
})();
