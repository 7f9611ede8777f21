// Routes images that the page copies through navigator.clipboard.write() to the desktop
// clipboard by way of the "clipboardWrite" message handler. Installed at document start.
(function () {
    if (window._tavrinClipboardPolyfillInstalled) {
        return true;
    }
    // Taken now, before anything else in the page runs.
    const postMessage = window.__tavrinPostMessage;
    const clipboard = navigator.clipboard;
    const originalWrite = clipboard && typeof clipboard.write === 'function'
        ? clipboard.write.bind(clipboard)
        : null;

    function readAsDataURL(blob) {
        return new Promise(function (resolve, reject) {
            const reader = new FileReader();
            reader.onload = function () { resolve(reader.result); };
            reader.onerror = function () { reject(reader.error); };
            reader.readAsDataURL(blob);
        });
    }

    const replacement = async function (items) {
        const list = Array.from(items || []);
        console.log('[Tavrin:Clipboard] clipboard.write() intercepted with ' + list.length + ' item(s)');
        for (const item of list) {
            for (const type of Array.from(item.types || [])) {
                console.log('[Tavrin:Clipboard] Processing ClipboardItem type: ' + type);
                if (type.startsWith('image/')) {
                    const blob = await item.getType(type);
                    console.log('[Tavrin:Clipboard] Image blob: ' + blob.size + ' bytes, ' + blob.type);
                    const dataURL = await readAsDataURL(blob);
                    console.log('[Tavrin:Clipboard] Sending image to native clipboard handler');
                    postMessage('clipboardWrite', {
                        type: 'image',
                        mimeType: type,
                        data: dataURL
                    });
                    console.log('[Tavrin:Clipboard] Image sent to native handler successfully');
                    return;
                }
                if (type === 'text/plain') {
                    const blob = await item.getType(type);
                    const text = await blob.text();
                    console.log('[Tavrin:Clipboard] Text content detected, delegating to writeText()');
                    return navigator.clipboard.writeText(text);
                }
            }
        }
        if (originalWrite) {
            console.log('[Tavrin:Clipboard] Unhandled types, falling back to original clipboard.write()');
            return originalWrite(items);
        }
        console.warn('[Tavrin:Clipboard] No handler matched and no original write available');
        return undefined;
    };

    if (clipboard) {
        try {
            clipboard.write = replacement;
        } catch (e) {
            Object.defineProperty(clipboard, 'write', { value: replacement, configurable: true, writable: true });
        }
    }
    window._tavrinClipboardPolyfillInstalled = true;
    console.log('[Tavrin:Clipboard] Polyfill installed successfully');
    return true;
})();
