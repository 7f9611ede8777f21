#pragma once

#include <string>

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

// A page without a prompt whose keyboard is on a button, as the sign-in page's account chooser:
// arrows and End scroll it, Space presses the button. What it sees goes to the site as requests
// for "/seen/<load>/<count>/<what>", <what> being "key:<key>" for each key, "pressed" for each
// press of the button and "scrolled" the first time it scrolls (<load> tells one load of the page
// from the next, <count> orders what one load saw).
inline const char* const buttonPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title></head><body>
<p>Choose an account to continue.</p>
<button id="choose" autofocus>Use this account</button>
<div style="height: 5000px"></div>
<p>The end of the page.</p>
<script>
  const load = Date.now();
  let seen = 0;
  const report = (what) => fetch('/seen/' + load + '/' + (++seen) + '/' + encodeURIComponent(what));
  document.addEventListener('keydown', (event) => report('key:' + event.key), true);
  const button = document.getElementById('choose');
  button.addEventListener('click', () => report('pressed'));
  let scrolled = false;
  addEventListener('scroll', () => { if (!scrolled) { scrolled = true; report('scrolled'); } });
  button.focus();
</script>
</body></html>)";

// A page with a prompt that is still loading until the site sends "/held.png", which a test holds
// back (FixtureServer::holdAnswers). Its prompt tells the site what it holds after every change, as
// a request for "/typed/<load>/<count>/<text>" (the latest report has the highest load and count).
inline const char* const slowPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title></head><body>
<p>Ask anything. The picture below comes slowly.</p>
<div class="ql-editor" contenteditable="true" role="textbox" aria-label="Enter a prompt here"><p><br></p></div>
<img src="/held.png" alt="">
<script>
  const load = Date.now();
  const field = document.querySelector('.ql-editor');
  let reports = 0;
  field.addEventListener('input', () =>
    fetch('/typed/' + load + '/' + (++reports) + '/' + encodeURIComponent(field.innerText.trim())));
</script>
</body></html>)";

// A page whose prompt, like the web application's, is drawn by its own script `delayMs` after its
// load event, and whose load ends only once the site sends "/held.png" (FixtureServer::holdAnswers
// keeps it loading). It tells the site "/drawn/<load>" once its prompt is there, and what the
// prompt holds after every change as "/typed/<load>/<count>/<text>".
inline std::string latePromptPage(int delayMs) {
    return R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title></head><body>
<p>Ask anything. The prompt comes a while after the page.</p>
<img src="/held.png" alt="">
<script>
  const load = Date.now();
  addEventListener('load', () => setTimeout(() => {
    const field = document.createElement('div');
    field.className = 'ql-editor';
    field.contentEditable = 'true';
    field.setAttribute('role', 'textbox');
    field.setAttribute('aria-label', 'Enter a prompt here');
    field.innerHTML = '<p><br></p>';
    let reports = 0;
    field.addEventListener('input', () =>
      fetch('/typed/' + load + '/' + (++reports) + '/' + encodeURIComponent(field.innerText.trim())));
    document.body.insertBefore(field, document.body.firstChild);
    fetch('/drawn/' + load);
  }, )" + std::to_string(delayMs) + R"());
</script>
</body></html>)";
}

// A page that moves to a new view each time it is shown, as the web application does with the
// history API: its prompt goes, its address becomes "/app/<view>", and the new view draws its
// prompt 1.5 s later. It tells the site "/moved/<load>/<view>" at each move and what the prompt
// holds after every change as "/typed/<load>/<count>/<text>".
inline const char* const movingPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title></head><body>
<p>Ask anything. Each view draws its prompt a moment after it opens.</p>
<script>
  const load = Date.now();
  let views = 0;
  let reports = 0;
  const draw = () => {
    const field = document.createElement('div');
    field.className = 'ql-editor';
    field.contentEditable = 'true';
    field.setAttribute('role', 'textbox');
    field.setAttribute('aria-label', 'Enter a prompt here');
    field.innerHTML = '<p><br></p>';
    field.addEventListener('input', () =>
      fetch('/typed/' + load + '/' + (++reports) + '/' + encodeURIComponent(field.innerText.trim())));
    document.body.appendChild(field);
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'visible') return;
    const old = document.querySelector('.ql-editor');
    if (old) old.remove();
    ++views;
    history.pushState({}, '', '/app/' + views.toString(16).padStart(16, '0'));
    fetch('/moved/' + load + '/' + views);
    setTimeout(draw, 1500);
  });
  draw();
</script>
</body></html>)";

// A page without a prompt and with nothing focused, as a settings page of the web application:
// arrows and End scroll it. What it sees goes to the site as buttonPage's does, as requests for
// "/seen/<load>/<count>/<what>".
inline const char* const promptlessPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title></head><body>
<p>Your settings.</p>
<div style="height: 5000px"></div>
<p>The end of the page.</p>
<script>
  const load = Date.now();
  let seen = 0;
  const report = (what) => fetch('/seen/' + load + '/' + (++seen) + '/' + encodeURIComponent(what));
  document.addEventListener('keydown', (event) => report('key:' + event.key), true);
  let scrolled = false;
  addEventListener('scroll', () => { if (!scrolled) { scrolled = true; report('scrolled'); } });
</script>
</body></html>)";

// A page that never finishes loading (the site never sends "/held.png") and draws its prompt
// while it loads, once the site answers "/draw" (held back until the test lets it go). It tells
// the site "/drawn/<load>" once its prompt is there, and what the prompt holds after every change
// as "/typed/<load>/<count>/<text>".
inline const char* const neverLoadedPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title></head><body>
<p>Ask anything. The picture below never comes.</p>
<img src="/held.png" alt="">
<script>
  const load = Date.now();
  fetch('/draw').then(() => {
    const field = document.createElement('div');
    field.className = 'ql-editor';
    field.contentEditable = 'true';
    field.setAttribute('role', 'textbox');
    field.setAttribute('aria-label', 'Enter a prompt here');
    field.innerHTML = '<p><br></p>';
    let reports = 0;
    field.addEventListener('input', () =>
      fetch('/typed/' + load + '/' + (++reports) + '/' + encodeURIComponent(field.innerText.trim())));
    document.body.insertBefore(field, document.body.firstChild);
    fetch('/drawn/' + load);
  });
</script>
</body></html>)";

}  // namespace tavrin::testing
