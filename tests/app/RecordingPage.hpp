#pragma once

namespace tavrin::testing {

// A page whose prompt tells the site what it holds after every change, as a request for
// "/typed/<text>", so a test reads the prompt from the page's side.
inline const char* const recordingPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title>
<style> body { font-family: sans-serif; } .ql-editor { min-height: 48px; border: 1px solid #aaa; } </style>
</head><body>
<p>Ask anything. The prompt below reports what it holds.</p>
<div class="ql-editor" contenteditable="true" role="textbox" aria-label="Enter a prompt here"><p><br></p></div>
<script>
  const field = document.querySelector('.ql-editor');
  field.addEventListener('input', function () {
    fetch('/typed/' + encodeURIComponent(field.innerText.trim()));
  });
</script>
</body></html>)";

// A page whose prompt sends its question on Return, as the site's does, and starts a new line on
// Shift+Return. After every change it tells the site what the prompt holds, as a request for
// "/typed/<count>/<text>" (the latest report has the highest count, as requests may overtake one
// another); a question sent is a request for "/sent/<text>".
inline const char* const sendingPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title>
<style> body { font-family: sans-serif; } .ql-editor { min-height: 48px; border: 1px solid #aaa; } </style>
</head><body>
<p>Ask anything. Return sends, Shift+Return starts a new line.</p>
<div class="ql-editor" contenteditable="true" role="textbox" aria-label="Enter a prompt here"><p><br></p></div>
<script>
  const field = document.querySelector('.ql-editor');
  let reports = 0;
  const report = () => fetch('/typed/' + (++reports) + '/' + encodeURIComponent(field.innerText.trim()));
  field.addEventListener('input', report);
  field.addEventListener('keydown', function (event) {
    if (event.key !== 'Enter' || event.shiftKey || event.isComposing) return;
    event.preventDefault();
    fetch('/sent/' + encodeURIComponent(field.innerText.trim()));
    field.innerHTML = '<p><br></p>';
    report();
  });
</script>
</body></html>)";

}  // namespace tavrin::testing
