#pragma once

#include <string>
#include <vector>

namespace tavrin {

// What the "Move to Folder" menu of one slash command offers: "No Folder" for a command in a
// folder, and every folder but its own.
struct SlashCommandMoveTargets {
    bool offersNoFolder = false;
    std::vector<std::string> folders;

    static SlashCommandMoveTargets forCommand(const std::string& name, const std::vector<std::string>& folders);
};

}  // namespace tavrin
