// Function body, given `settleMs`. Gives the prompt field the keyboard for keys typed before the
// page could take them, the caret at its end when it did not have it. Answers "ready" once keys
// sent to the page land where they should: in the prompt; on a page without one, in the field
// that has the page's keyboard, or, once the page has been loaded `settleMs` without a prompt
// appearing, wherever its own keyboard is (a button, the page itself). Answers "loading" while
// the page is still loading, and "waiting" while its prompt may yet appear.
if (location.href === 'about:blank' || document.readyState !== 'complete') {
    return 'loading';
}
const field = document.querySelector('.ql-editor[contenteditable="true"]');
if (!field) {
    const active = document.activeElement;
    const editable = active && active !== document.body &&
        (active.isContentEditable || active.tagName === 'TEXTAREA' ||
         (active.tagName === 'INPUT' && !['button', 'checkbox', 'radio', 'submit', 'reset', 'image', 'file', 'range',
                                          'color', 'hidden'].includes(active.type)));
    if (editable) {
        return 'ready';
    }
    // How long the page has been loaded; while its load event runs, not yet at all.
    const navigation = performance.getEntriesByType ? performance.getEntriesByType('navigation')[0] : undefined;
    let loadedFor = 0;
    if (navigation && navigation.loadEventEnd > 0) {
        loadedFor = performance.now() - navigation.loadEventEnd;
    } else if (!navigation && performance.timing && performance.timing.loadEventEnd > 0) {
        loadedFor = Date.now() - performance.timing.loadEventEnd;
    }
    return loadedFor >= settleMs ? 'ready' : 'waiting';
}
if (document.activeElement !== field) {
    field.focus();
    const selection = window.getSelection();
    selection.selectAllChildren(field);
    selection.collapseToEnd();
}
return document.activeElement === field ? 'ready' : 'waiting';
