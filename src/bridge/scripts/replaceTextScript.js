// Function body; arguments `start`, `end` (UTF-16 offsets over the field's text nodes, as
// the input listener reports them) and `text`. Replaces that range with the text through the
// editor's own "insertText" command, so the editor keeps its paragraph structure.
const field = document.querySelector('.ql-editor[contenteditable="true"]');
if (!field) {
    return false;
}
const walker = document.createTreeWalker(field, NodeFilter.SHOW_TEXT);
let position = 0;
let startNode = null;
let startOffset = 0;
let endNode = null;
let endOffset = 0;
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const length = node.data.length;
    if (!startNode && position + length >= start) {
        startNode = node;
        startOffset = start - position;
    }
    if (!endNode && position + length >= end) {
        endNode = node;
        endOffset = end - position;
        break;
    }
    position += length;
}
if (!startNode || !endNode || start < 0 || end < start) {
    return false;
}
const range = document.createRange();
range.setStart(startNode, startOffset);
range.setEnd(endNode, endOffset);
const selection = window.getSelection();
selection.removeAllRanges();
selection.addRange(range);
const normalized = String(text).replace(/\r\n?/g, '\n');
document.execCommand('insertText', false, normalized);
return true;
