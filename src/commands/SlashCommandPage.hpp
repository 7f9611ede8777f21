#pragma once

#include <functional>
#include <string>

namespace tavrin {

// What the slash-command autocomplete does to its page: the two page operations it needs,
// behind an interface so that the model never sees a web view. The bridge implements it over
// the page handle, which it holds weakly.
class SlashCommandPage {
public:
    virtual ~SlashCommandPage();

    // Whether the page handle still exists.
    virtual bool isAvailable() const = 0;
    // Lets the page withhold ArrowUp, ArrowDown and Enter from itself while `enabled`.
    virtual void setPreventDefault(bool enabled) = 0;
    // Replaces [start, end) of the prompt field's text (UTF-16 code units over its text nodes)
    // with `text`, taken as data. `completion` runs once on the main thread after the page
    // script has run, whatever its outcome; it never runs when the page has no web view.
    virtual void replaceText(int start, int end, const std::string& text, std::function<void()> completion) = 0;
};

}  // namespace tavrin
