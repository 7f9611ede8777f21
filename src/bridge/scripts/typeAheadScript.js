// Function body, given `firstOfHold`. Gives the prompt field the keyboard for keys typed before
// the page could take them, the caret at its end when it did not have it: at a hold's first
// question wherever the page's keyboard was, later only while nothing in the page has it (the
// prompt has come since, or was drawn anew), even while the page still loads. Answers "loading"
// while the page is still loading, or has not yet heard that it is on screen (its
// "visibilitychange" event, which the visibility watch records, is still to come, and with it what
// the page does when shown, such as moving to another view); "ready" once keys sent to the page
// land where they should, in the prompt or in the control (a field, a button, a link) that has
// the page's keyboard; "noPrompt" when the page has no prompt and nothing has its keyboard (its
// prompt may be still to come); "waiting" when it has a prompt that could not take the keyboard.
const field = document.querySelector('.ql-editor[contenteditable="true"]');
const onNothing = (element) => !element || element === document.body || element === document.documentElement;
if (field && document.activeElement !== field && (firstOfHold || onNothing(document.activeElement))) {
    field.focus();
    const selection = window.getSelection();
    selection.selectAllChildren(field);
    selection.collapseToEnd();
}
const heard = window.__tavrinHeardVisibility;
const shownAndHeard =
    document.visibilityState !== 'hidden' && (heard === undefined || heard === document.visibilityState);
if (location.href === 'about:blank' || document.readyState !== 'complete' || !shownAndHeard) {
    return 'loading';
}
if (!onNothing(document.activeElement)) {
    return 'ready';
}
return field ? 'waiting' : 'noPrompt';
