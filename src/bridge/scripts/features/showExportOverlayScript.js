// Function body; argument `message` (markup). Covers the page with the export overlay: a dark
// backdrop, a spinner, the message and a note not to touch the window.
const previous = document.getElementById('tavrin-export-overlay');
if (previous) {
    previous.remove();
}
const overlay = document.createElement('div');
overlay.id = 'tavrin-export-overlay';
overlay.innerHTML =
    '<div style="position: fixed; top: 0; left: 0; width: 100%; height: 100%;' +
    ' background: rgba(0, 0, 0, 0.85); z-index: 999999; display: flex;' +
    ' align-items: center; justify-content: center;' +
    ' font-family: -apple-system, BlinkMacSystemFont, \'Segoe UI\', Roboto, sans-serif;">' +
    '<div style="background: rgba(0, 0, 0, 0.95); padding: 40px 50px; border-radius: 16px;' +
    ' box-shadow: 0 20px 60px rgba(0, 0, 0, 0.5); text-align: center; max-width: 400px;">' +
    '<div style="width: 48px; height: 48px; border: 4px solid rgba(255, 255, 255, 0.2);' +
    ' border-top-color: white; border-radius: 50%; animation: spin 1s linear infinite;' +
    ' margin: 0 auto 24px;"></div>' +
    '<div id="tavrin-export-message" style="color: white; font-size: 18px; font-weight: 600;' +
    ' margin-bottom: 12px;">' + String(message) + '</div>' +
    '<div style="color: rgba(255, 255, 255, 0.7); font-size: 14px;">' +
    'Please don\'t close or interact with the window</div>' +
    '</div></div>';
const style = document.createElement('style');
style.textContent = '@keyframes spin { to { transform: rotate(360deg); } }';
overlay.appendChild(style);
document.body.appendChild(overlay);
console.log('[Tavrin] Export overlay shown');
return true;
