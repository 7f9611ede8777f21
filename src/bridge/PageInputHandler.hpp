#pragma once

#include <string>

namespace tavrin {

// What the web view host hands the page's typing to: the page's slash-command autocompletion
// implements it. Called on the main thread.
class PageInputHandler {
public:
    virtual ~PageInputHandler() = default;

    // True while suggestions are shown over the page; keys are routed only then.
    virtual bool isShowing() const = 0;
    // Text typed or deleted: the field's full text, the caret offset (UTF-16 code units) and
    // whether the caret stands at the start of a line.
    virtual void processInput(const std::string& fullText, int cursorPosition, bool isAtLineStart) = 0;
    // ArrowUp, ArrowDown, Enter, Escape or Backspace, before it takes effect.
    virtual void handleKey(const std::string& key, int cursorPosition, const std::string& fullText) = 0;
};

}  // namespace tavrin
