/*
 * Builds the move menu from a command's name: a folder part turns on "No Folder" and drops that
 * folder from the given ones, which keep their order.
 */
#include "commands/SlashCommandMoveTargets.hpp"

#include "commands/SlashCommandName.hpp"

namespace tavrin {

SlashCommandMoveTargets SlashCommandMoveTargets::forCommand(const std::string& name,
                                                            const std::vector<std::string>& folders) {
    SlashCommandMoveTargets targets;
    const auto own = SlashCommandName::folder(name);
    targets.offersNoFolder = own.has_value();
    for (const auto& folder : folders) {
        if (!own || folder != *own) targets.folders.push_back(folder);
    }
    return targets;
}

}  // namespace tavrin
