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

}  // namespace tavrin::testing
