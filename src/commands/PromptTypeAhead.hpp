#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/MainQueue.hpp"

namespace tavrin {

// The page that keys typed ahead are handed to, behind an interface so that the model never
// sees a web view. The bridge implements it over the page handle.
class TypeAheadPage {
public:
    virtual ~TypeAheadPage();

    // Gives the page's prompt the keyboard (on a page without one, the keyboard stays where the
    // page has it) and types `keys` there, in order: text, "\b" for a Backspace and "\n" for a
    // Return. `done(true)` once they are in, or when the page has gone; `done(false)` while the
    // page is still loading, with nothing typed. `done` runs once, on the main thread.
    virtual void typeAhead(const std::string& keys, std::function<void(bool typed)> done) = 0;
    // Whether the page itself is the control that has the keyboard in its window.
    virtual bool hasKeyboard() const = 0;
};

// Keys a user types the moment they summon, before the page can take them: held from the
// summon on, in the order typed, and handed to the page once it can take them. The hold ends
// when the page has taken everything held; keys typed after that go to the page directly. A page
// that is still loading is asked again until it has loaded, for `patience` at most.
class PromptTypeAhead {
public:
    static constexpr std::chrono::milliseconds defaultPatience{10000};
    static constexpr std::chrono::milliseconds retryInterval{200};

    explicit PromptTypeAhead(std::chrono::milliseconds patience = defaultPatience) : patience_(patience) {}
    PromptTypeAhead(const PromptTypeAhead&) = delete;
    PromptTypeAhead& operator=(const PromptTypeAhead&) = delete;

    // The page of the presentation as it stands (a profile switch brings another).
    void setPage(std::shared_ptr<TypeAheadPage> page) { page_ = std::move(page); }
    bool pageHasKeyboard() const { return page_ && page_->hasKeyboard(); }

    // From a summon on, what is typed is held for the page.
    void hold();
    bool holding() const { return holding_; }
    // A key typed while holding ("\b" for Backspace, "\n" for Return): held after the others.
    void keep(const std::string& keys) { held_ += keys; }
    const std::string& held() const { return held_; }
    // The page may take the keyboard: it gets what is held, as soon as it can.
    void deliver();
    // The page finished a load: one held back while it loaded can take the keys now.
    void pageLoaded();

private:
    void attempt();
    void answered(std::size_t sent, bool typed);
    void finish();

    std::shared_ptr<TypeAheadPage> page_;
    std::chrono::milliseconds patience_;
    std::chrono::steady_clock::time_point since_;
    std::string held_;
    bool holding_ = false;
    bool wanted_ = false;
    bool asking_ = false;
    ScheduledTask retry_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
