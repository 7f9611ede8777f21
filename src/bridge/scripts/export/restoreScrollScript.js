// Function body; argument `position`, as the scroll-position script answered it. Scrolls the
// conversation back there: to its end when the user was at the end, otherwise so the same
// exchange sits at the same height. False when there is nothing to scroll back to.
const containers = document.querySelectorAll('.conversation-container');
if (!position || containers.length === 0) {
    return false;
}
let box = document.scrollingElement || document.documentElement;
for (let node = containers[0].parentElement; node; node = node.parentElement) {
    if (/(auto|scroll|overlay)/.test(getComputedStyle(node).overflowY) && node.scrollHeight > node.clientHeight) {
        box = node;
        break;
    }
}
if (position.fromEnd <= 2) {
    box.scrollTop = box.scrollHeight;
    return true;
}
let element = position.id ? document.getElementById(position.id) : null;
if (!element || !element.classList.contains('conversation-container')) {
    const index = containers.length - 1 - position.fromNewest;
    if (index < 0) {
        return false;
    }
    element = containers[index];
}
const top = box === document.scrollingElement || box === document.documentElement ? 0 : box.getBoundingClientRect().top;
box.scrollTop += element.getBoundingClientRect().top - top - position.offset;
return true;
