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

// A long page without a prompt, `controls` at its top: arrows and End scroll it. What it sees goes
// to the site as requests for "/seen/<load>/<count>/<what>", <what> being "key:<key>" for each key
// and "scrolled" the first time it scrolls, or what `script` reports with report(<what>) (<load>
// tells one load of the page from the next, <count> orders what one load saw).
inline std::string pageWithoutAPrompt(const std::string& controls, const std::string& script) {
    return R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title></head><body>
)" + controls +
           R"(
<div style="height: 5000px"></div>
<p>The end of the page.</p>
<script>
  const load = Date.now();
  let seen = 0;
  const report = (what) => fetch('/seen/' + load + '/' + (++seen) + '/' + encodeURIComponent(what));
  document.addEventListener('keydown', (event) => report('key:' + event.key), true);
  let scrolled = false;
  addEventListener('scroll', () => { if (!scrolled) { scrolled = true; report('scrolled'); } });
)" + script +
           R"(
</script>
</body></html>)";
}

// A page without a prompt whose keyboard is on a button, as the sign-in page's account chooser:
// Space presses the button, which it reports as "pressed".
inline const std::string buttonPage = pageWithoutAPrompt(
    R"(<p>Choose an account to continue.</p>
<button id="choose" autofocus>Use this account</button>)",
    R"(  const button = document.getElementById('choose');
  button.addEventListener('click', () => report('pressed'));
  button.focus();)");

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

// The script of a page that draws its prompt itself, as the web application does: drawPrompt()
// puts a new empty prompt at the top of the page and tells the site "/drawn/<load>"; the prompt
// tells the site what it holds after every change as "/typed/<load>/<count>/<text>" (the latest
// report has the highest load and count).
inline const std::string promptDrawingScript = R"(
  const load = Date.now();
  let reports = 0;
  const drawPrompt = () => {
    const field = document.createElement('div');
    field.className = 'ql-editor';
    field.contentEditable = 'true';
    field.setAttribute('role', 'textbox');
    field.setAttribute('aria-label', 'Enter a prompt here');
    field.innerHTML = '<p><br></p>';
    field.addEventListener('input', () =>
      fetch('/typed/' + load + '/' + (++reports) + '/' + encodeURIComponent(field.innerText.trim())));
    document.body.insertBefore(field, document.body.firstChild);
    fetch('/drawn/' + load);
  };
)";

// A page whose prompt, like the web application's, is drawn by its own script `delayMs` after its
// load event, and whose load ends only once the site sends "/held.png" (FixtureServer::holdAnswers
// keeps it loading). It reports as promptDrawingScript says.
inline std::string latePromptPage(int delayMs) {
    return R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title></head><body>
<p>Ask anything. The prompt comes a while after the page.</p>
<img src="/held.png" alt="">
<script>)" +
           promptDrawingScript + R"(  addEventListener('load', () => setTimeout(drawPrompt, )" +
           std::to_string(delayMs) + R"());
</script>
</body></html>)";
}

// A page that moves to a new view each time it is shown, as the web application does with the
// history API: its prompt goes, its address becomes "/app/<view>", and the new view draws its
// prompt 1.5 s later. It tells the site "/moved/<load>/<view>" at each move, and what it hears of
// its visibility ("visible", "hidden") as "/heard/<load>/<count>/<state>": its state as it loads,
// then each change. It reports its prompt as promptDrawingScript says.
inline const std::string movingPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title></head><body>
<p>Ask anything. Each view draws its prompt a moment after it opens.</p>
<script>)" + promptDrawingScript + R"(
  let views = 0;
  let drawing = 0;
  let heard = 0;
  const hear = () => fetch('/heard/' + load + '/' + (++heard) + '/' + document.visibilityState);
  document.addEventListener('visibilitychange', () => {
    hear();
    if (document.visibilityState !== 'visible') {
      return;
    }
    clearTimeout(drawing);
    document.querySelectorAll('.ql-editor').forEach((old) => old.remove());
    ++views;
    history.pushState({}, '', '/app/' + views.toString(16).padStart(16, '0'));
    fetch('/moved/' + load + '/' + views);
    drawing = setTimeout(drawPrompt, 1500);
  });
  hear();
  drawPrompt();
</script>
</body></html>)";

// A page without a prompt and with nothing focused, as a settings page of the web application.
inline const std::string promptlessPage = pageWithoutAPrompt("<p>Your settings.</p>", "");

// A page that never finishes loading (the site never sends "/held.png") and draws its prompt
// while it loads, once the site answers "/draw" (held back until the test lets it go). It reports
// its prompt as promptDrawingScript says.
inline const std::string neverLoadedPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Gemini</title></head><body>
<p>Ask anything. The picture below never comes.</p>
<img src="/held.png" alt="">
<script>)" + promptDrawingScript + R"(
  fetch('/draw').then(drawPrompt);
</script>
</body></html>)";

}  // namespace tavrin::testing
