#pragma once

#include <string>

namespace tavrin {

class SlashCommandFiles;
class SlashCommandRepository;

// Brings a profile's slash-command index rows in line with the command files: rows whose
// file is gone are deleted, files without a row get one named by their path without the
// extension. Touches no file. The palette runs it each time it opens, the store on request.
class SlashCommandIndexSync {
public:
    // True when a row was added or deleted. Failures are logged; the rows stay as far as the
    // sync got.
    static bool bringInLine(const SlashCommandRepository& repository, const SlashCommandFiles& files,
                            const std::string& extension);
};

}  // namespace tavrin
