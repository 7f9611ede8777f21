// Opens the model menu and picks the option after the current one, then pulses the button.
// Answers true when the menu button was found and clicked; the rest runs on the page's timers.
(function () {
    const button = document.querySelector('[data-test-id="bard-mode-menu-button"]');
    if (!button) {
        return false;
    }
    const buttonText = (button.textContent || '').trim();

    if (!document.getElementById('tavrin-model-switch-style')) {
        const style = document.createElement('style');
        style.id = 'tavrin-model-switch-style';
        style.textContent =
            '@keyframes tavrin-highlight-pulse {' +
            ' 0% { box-shadow: 0 0 0 0 rgba(99, 102, 241, 0.7); }' +
            ' 40% { box-shadow: 0 0 0 6px rgba(99, 102, 241, 0.4); }' +
            ' 100% { box-shadow: 0 0 0 0 rgba(99, 102, 241, 0); } }' +
            ' .tavrin-model-highlight { animation: tavrin-highlight-pulse 0.5s ease-in-out 2;' +
            ' border-radius: 8px; }';
        (document.head || document.documentElement).appendChild(style);
    }

    button.click();

    setTimeout(function () {
        const options = Array.from(document.querySelectorAll('button[data-test-id^="bard-mode-option-"]'));
        if (options.length === 0) {
            return;
        }
        let index = options.findIndex(function (option) {
            return option.getAttribute('aria-checked') === 'true';
        });
        if (index < 0) {
            index = options.findIndex(function (option) {
                return option.classList.contains('is-selected');
            });
        }
        if (index < 0) {
            index = options.findIndex(function (option) {
                const text = (option.textContent || '').trim();
                return text.includes(buttonText) || buttonText.includes(text);
            });
        }
        if (index < 0) {
            index = 0;
        }
        options[(index + 1) % options.length].click();

        setTimeout(function () {
            button.classList.remove('tavrin-model-highlight');
            void button.offsetWidth;
            button.classList.add('tavrin-model-highlight');
            button.addEventListener('animationend', function () {
                button.classList.remove('tavrin-model-highlight');
            }, { once: true });
        }, 150);
    }, 150);

    return true;
})();
