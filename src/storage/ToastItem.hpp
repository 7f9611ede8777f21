#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tavrin {

// A short notice over the bottom of a surface, with up to two action buttons.
struct ToastItem {
    using Action = std::function<void()>;
    // A notice that gives a reason is there to be read: it stays twice as long as a confirmation.
    static constexpr double failureSeconds = 6.0;

    std::string id;
    std::string title;
    std::optional<std::string> actionLabel;
    bool isActionHighlighted = false;
    Action action;
    std::optional<std::string> secondaryActionLabel;
    Action secondaryAction;
    double duration = 0.0;  // seconds

    // A button is offered only when both its label and its callback are set.
    bool hasAction() const { return actionLabel.has_value() && static_cast<bool>(action); }
    bool hasSecondaryAction() const { return secondaryActionLabel.has_value() && static_cast<bool>(secondaryAction); }
};

}  // namespace tavrin
