#pragma once

#include <string>

namespace tavrin {

class SlashCommandFiles;
class SlashCommandRepository;

// Brings a profile's slash-command index rows in line with the command files: rows whose
// file is gone are deleted, files without a row get one named by their path without the
// extension. Touches no file. The palette runs it each time it opens, a list on screen when it opens.
class SlashCommandIndexSync {
public:
    // True when a row was added or deleted. All changes are one write; a row that cannot be
    // added is logged and left out, and a failed write leaves the rows as they were. The rows
    // deleted and those added are logged in one line each, however many there are.
    static bool bringInLine(const SlashCommandRepository& repository, const SlashCommandFiles& files,
                            const std::string& extension);
};

}  // namespace tavrin
