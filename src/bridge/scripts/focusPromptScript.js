// Focuses the prompt field; false when the page has none.
(function () {
    const field = document.querySelector('.ql-editor[contenteditable="true"]');
    if (!field) {
        return false;
    }
    field.focus();
    return true;
})();
