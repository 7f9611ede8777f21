// Function body; argument `text`. Shows the export's progress text in the overlay, as text.
const message = document.getElementById('tavrin-export-message');
if (message) {
    message.textContent = String(text);
}
return true;
