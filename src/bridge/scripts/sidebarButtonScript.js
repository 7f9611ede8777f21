// Adds the program's own button before the page's side-navigation menu button; a click asks
// the program to toggle its sidebar. Running it again keeps the one button.
(function () {
    if (document.getElementById('tavrin-sidebar-btn')) {
        return true;
    }
    const menuButton = document.querySelector('button[data-test-id="side-nav-menu-button"]');
    if (!menuButton || !menuButton.parentElement) {
        return false;
    }
    const button = document.createElement('button');
    button.id = 'tavrin-sidebar-btn';
    button.title = 'Tavrin';
    button.style.cssText = [
        'display: flex', 'align-items: center', 'justify-content: center',
        'width: 32px', 'height: 32px', 'margin: 4px auto 0 auto', 'border: none',
        'border-radius: 12px', 'background: transparent', 'cursor: pointer',
        'transition: all 0.2s ease', 'padding: 0'
    ].join('; ');

    const svgNS = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(svgNS, 'svg');
    svg.setAttribute('width', '18');
    svg.setAttribute('height', '18');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('fill', 'none');
    const defs = document.createElementNS(svgNS, 'defs');
    const gradient = document.createElementNS(svgNS, 'linearGradient');
    gradient.setAttribute('id', 'tavrin-grad');
    gradient.setAttribute('x1', '0%');
    gradient.setAttribute('y1', '0%');
    gradient.setAttribute('x2', '100%');
    gradient.setAttribute('y2', '100%');
    [['0%', '#8B5CF6'], ['50%', '#6366F1'], ['100%', '#06B6D4']].forEach(function (stop) {
        const element = document.createElementNS(svgNS, 'stop');
        element.setAttribute('offset', stop[0]);
        element.setAttribute('stop-color', stop[1]);
        gradient.appendChild(element);
    });
    defs.appendChild(gradient);
    svg.appendChild(defs);
    ['M2.2 9L12 21L21.8 9L17.8 3H6.2L2.2 9Z', 'M2.2 9H21.8', 'M12 21L8 9L10.5 3', 'M12 21L16 9L13.5 3']
        .forEach(function (d) {
            const path = document.createElementNS(svgNS, 'path');
            path.setAttribute('d', d);
            path.setAttribute('stroke', 'url(#tavrin-grad)');
            path.setAttribute('stroke-width', '2');
            path.setAttribute('stroke-linecap', 'round');
            path.setAttribute('stroke-linejoin', 'round');
            svg.appendChild(path);
        });
    button.appendChild(svg);

    button.addEventListener('mouseenter', function () {
        button.style.background = 'rgba(139,92,246,0.12)';
        button.style.transform = 'scale(1.08)';
    });
    button.addEventListener('mouseleave', function () {
        button.style.background = 'transparent';
        button.style.transform = 'scale(1)';
    });
    button.addEventListener('click', function (event) {
        event.preventDefault();
        event.stopPropagation();
        window.__tavrinPostMessage('tavrinAction', { action: 'toggleSidebar' });
    });

    menuButton.parentElement.insertBefore(button, menuButton);
    return true;
})();
