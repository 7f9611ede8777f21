// Function body; argument `keys`. Types keys that were typed before the page could take them,
// as the keyboard would have: text, "\b" a Backspace, "\n" a Return. The prompt field gets the
// keyboard first (the caret at its end when it did not have it); a page without one takes the
// keys where its keyboard is. Answers "loading" while the page is still loading (nothing typed),
// "prompt" or "page" once typed.
if (location.href === 'about:blank' || document.readyState !== 'complete') {
    return 'loading';
}
const field = document.querySelector('.ql-editor[contenteditable="true"]');
if (field && document.activeElement !== field) {
    field.focus();
    window.getSelection().selectAllChildren(field);
    window.getSelection().collapseToEnd();
}
function pressReturn() {
    const target = document.activeElement || document.body;
    const init = { key: 'Enter', code: 'Enter', keyCode: 13, which: 13, bubbles: true, cancelable: true };
    if (target.dispatchEvent(new KeyboardEvent('keydown', init))) {
        document.execCommand('insertParagraph', false);
    }
    target.dispatchEvent(new KeyboardEvent('keyup', init));
}
let text = '';
function typeText() {
    if (text.length > 0) {
        document.execCommand('insertText', false, text);
        text = '';
    }
}
for (const key of String(keys)) {
    if (key === '\b') {
        typeText();
        document.execCommand('delete', false);
    } else if (key === '\n') {
        typeText();
        pressReturn();
    } else {
        text += key;
    }
}
typeText();
return field ? 'prompt' : 'page';
