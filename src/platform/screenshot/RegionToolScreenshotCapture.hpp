#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/ScreenshotCapture.hpp"

namespace tavrin {

// Fallback capture through an installed interactive region tool that writes to the clipboard
// (for example `gnome-screenshot --area --clipboard`). The tool runs as a child process; its
// exit is awaited on the main loop, never on a blocked thread. A run counts as captured only
// when the tool succeeded and the clipboard changed while it ran, so a dismissed selection
// never leaves the previous clipboard content to be pasted.
class RegionToolScreenshotCapture : public ScreenshotCapture {
public:
    // The command line of one tool: program name (looked up in PATH) and its arguments.
    using CommandLine = std::vector<std::string>;

    // Uses the first installed tool of `candidates`; defaultCandidates() when empty.
    explicit RegionToolScreenshotCapture(std::vector<CommandLine> candidates = {});

    // Tools known to take an interactive region straight to the clipboard.
    static std::vector<CommandLine> defaultCandidates();
    // The first candidate whose program is installed, with the program's full path.
    std::optional<CommandLine> installedTool() const;

    void capture(Completion done) override;

private:
    std::vector<CommandLine> candidates_;
};

}  // namespace tavrin
