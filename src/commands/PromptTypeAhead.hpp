#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "core/MainQueue.hpp"

namespace tavrin {

// The page that keys typed ahead are handed to, behind an interface so that the model never
// sees a web view. The bridge implements it over the page handle.
class TypeAheadPage {
public:
    enum class Readiness {
        // Keys sent to the page now land where they should: in its prompt, which has the keyboard,
        // or, on a page that has settled without one, wherever the page's own keyboard is.
        ready,
        // Still loading, or just loaded and its prompt may yet appear, or not yet the control
        // with the keyboard.
        notYet,
        // The page has gone, and with it where the keys were going.
        gone,
    };

    // What a hold asks of the page.
    struct Question {
        // The hold's first question: its prompt takes the keyboard wherever the page had it (a
        // summon is for the prompt). Later ones give the prompt the keyboard only while nothing
        // in the page has it, so that a control the user chose since keeps it.
        bool firstOfHold = true;
        // How long after its last load or in-page navigation a page without a prompt may still
        // draw one, while nothing in it has the keyboard.
        std::chrono::milliseconds promptPatience{0};
    };

    virtual ~TypeAheadPage();

    // Gives the page's prompt the keyboard as `question` asks, the caret after what it holds,
    // and answers whether keys can go in now. `done` runs once, on the main thread.
    virtual void takeKeyboard(const Question& question, std::function<void(Readiness)> done) = 0;
    // Whether the page itself is the control that has the keyboard in its window.
    virtual bool hasKeyboard() const = 0;
};

// Keys held as the keyboard gave them (each with its modifiers, before any input method saw
// it), by the window they came to.
class HeldKeys {
public:
    virtual ~HeldKeys();

    virtual std::size_t count() const = 0;
    // Gives every held key to the window again, in the order typed, as the keyboard would have:
    // the page's keys through its input method, the window's own after the page's typed before
    // them. Forgets them.
    virtual void handOn() = 0;
    virtual void drop() = 0;
};

// Keys a user types the moment they summon, before the page can take them: held from the
// summon on, in the order typed, and handed to the page once it can take them (its prompt has
// the keyboard, or it has settled without one). The hold ends when the page has taken everything
// held; keys typed after that go to the page directly. A page that is still loading, or may yet
// show its prompt (up to `patience` after its last load or in-page navigation), is asked again
// until it can take them. The hold has its own clock: `patience` after the page was first asked
// or the first key was held, whether or not the page ever answered, what is held goes to the
// page as it stands, as the keyboard would have sent it. An answer that comes after that is an
// answer to nobody.
class PromptTypeAhead {
public:
    static constexpr std::chrono::milliseconds defaultPatience{10000};
    static constexpr std::chrono::milliseconds retryInterval{100};

    explicit PromptTypeAhead(std::chrono::milliseconds patience = defaultPatience) : patience_(patience) {}
    PromptTypeAhead(const PromptTypeAhead&) = delete;
    PromptTypeAhead& operator=(const PromptTypeAhead&) = delete;

    // The page of the presentation as it stands (a profile switch brings another).
    void setPage(std::shared_ptr<TypeAheadPage> page) { page_ = std::move(page); }
    bool pageHasKeyboard() const { return page_ && page_->hasKeyboard(); }

    // From a summon on, what is typed for the page is held in `keys`, the window's hold.
    void hold(std::shared_ptr<HeldKeys> keys);
    bool holding() const { return holding_; }
    // A key was just held. It reached the window, so the window has the keyboard: the page is
    // asked to take it.
    void keyHeld();
    // The page may take the keyboard: it gets what is held, as soon as it can.
    void deliver();
    // The page finished a load: one held back while it loaded can take the keys now.
    void pageLoaded();
    // The window the keys came to goes, and what it held with it.
    void release();

private:
    void startClock();
    void attempt();
    void answered(TypeAheadPage::Readiness readiness);
    void giveUp();
    void finish();

    std::shared_ptr<TypeAheadPage> page_;
    std::shared_ptr<HeldKeys> keys_;
    std::chrono::milliseconds patience_;
    bool holding_ = false;
    bool wanted_ = false;
    // Whether the page's answer to ask number `asks_` is awaited; every other answer is stale.
    bool asking_ = false;
    unsigned asks_ = 0;
    // Whether this hold has asked the page yet.
    bool askedThisHold_ = false;
    ScheduledTask retry_;
    ScheduledTask deadline_;
    LifetimeGuard lifetime_;
};

}  // namespace tavrin
