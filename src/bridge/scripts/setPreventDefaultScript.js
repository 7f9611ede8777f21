// Function body; argument `flag`. While the flag is set the input listener withholds
// ArrowUp, ArrowDown and Enter from the page.
const field = document.querySelector('.ql-editor[contenteditable="true"]');
if (!field) {
    return false;
}
field._shouldPreventDefault = flag === true;
return true;
