// Slash-command names (folder prefix, base name, sanitising) and the relative paths of their
// files, which must never lead out of the command folder.
#include <filesystem>

#include "FuzzSupport.hpp"
#include "commands/SlashCommandFiles.hpp"
#include "commands/SlashCommandName.hpp"
#include "commands/SlashCommandNameSanitizer.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    const auto input = fuzz::text(data, size);
    SlashCommandName::folder(input);
    SlashCommandName::baseName(input);
    // Names that leave nothing or do not fit a file name are refused with an error.
    try {
        const auto base = SlashCommandNameSanitizer::sanitizedBaseName(input);
        fuzz::require(!base.empty() && base.size() <= SlashCommandNameSanitizer::maxBaseNameBytes);
        fuzz::require(base.find('/') == std::string::npos && base != "." && base != "..");
    } catch (const std::exception&) {
    }
    try {
        const auto folder = SlashCommandNameSanitizer::sanitizedFolder(input);
        fuzz::require(!folder.empty() && folder.size() <= SlashCommandNameSanitizer::maxFolderBytes);
        fuzz::require(folder.find('/') == std::string::npos && folder != "." && folder != "..");
    } catch (const std::exception&) {
    }

    static const auto root = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "SlashCommands";
    static const bool made = std::filesystem::create_directories(root) || true;
    (void)made;
    const SlashCommandFiles files(root);
    if (auto resolved = files.resolve(std::string(input))) {
        const auto relative = resolved->lexically_normal().lexically_relative(root.lexically_normal());
        fuzz::require(!relative.empty() && *relative.begin() != "..");
    }
    return 0;
}
