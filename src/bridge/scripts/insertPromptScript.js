// Function body; argument `text`. Replaces the prompt field's content with the text, one
// paragraph per line, as text (never as markup), and puts the caret at its end.
const field = document.querySelector('.ql-editor[contenteditable="true"]');
if (!field) {
    return false;
}
const lines = String(text).replace(/\r\n?/g, '\n').split('\n');
const paragraphs = lines.map(function (line) {
    const paragraph = document.createElement('p');
    if (line.length > 0) {
        paragraph.textContent = line;
    } else {
        paragraph.appendChild(document.createElement('br'));
    }
    return paragraph;
});
field.replaceChildren.apply(field, paragraphs);
const range = document.createRange();
range.selectNodeContents(field);
range.collapse(false);
const selection = window.getSelection();
selection.removeAllRanges();
selection.addRange(range);
field.focus();
return true;
