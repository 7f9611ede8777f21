// Function body. Gives the prompt field the keyboard for keys typed before the page could take
// them, the caret at its end when it did not have it. Answers "ready" once keys sent to the page
// land in the prompt (on a page without one, in the field that has the page's keyboard);
// "loading" while the page is still loading; "waiting" while it has no prompt yet and none of
// its fields has the keyboard.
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
    return editable ? 'ready' : 'waiting';
}
if (document.activeElement !== field) {
    field.focus();
    const selection = window.getSelection();
    selection.selectAllChildren(field);
    selection.collapseToEnd();
}
return document.activeElement === field ? 'ready' : 'waiting';
