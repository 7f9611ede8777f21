// Where the user has scrolled the conversation to: the exchange at the top of the view (its id,
// and its place counted from the newest, since older exchanges are added above it), how far
// its top lies from the view's top, and how far the view is from the end. Null without
// exchanges.
(function () {
    const containers = document.querySelectorAll('.conversation-container');
    if (containers.length === 0) {
        return null;
    }
    let box = document.scrollingElement || document.documentElement;
    for (let node = containers[0].parentElement; node; node = node.parentElement) {
        if (/(auto|scroll|overlay)/.test(getComputedStyle(node).overflowY) && node.scrollHeight > node.clientHeight) {
            box = node;
            break;
        }
    }
    const top = box === document.scrollingElement || box === document.documentElement ? 0 : box.getBoundingClientRect().top;
    let anchor = containers.length - 1;
    for (let index = 0; index < containers.length; ++index) {
        if (containers[index].getBoundingClientRect().bottom > top) {
            anchor = index;
            break;
        }
    }
    const element = containers[anchor];
    return {
        id: element.id || '',
        fromNewest: containers.length - 1 - anchor,
        offset: element.getBoundingClientRect().top - top,
        fromEnd: box.scrollHeight - box.clientHeight - box.scrollTop
    };
})();
