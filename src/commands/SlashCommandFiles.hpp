#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin {

// The command files under the slash-command folder (the root). Every path handed in is
// relative to the root, and nothing here reads, writes, moves or removes anything outside
// it: a relative path that is absolute, holds "." or ".." components, a NUL byte, or that
// leads out of the root through a symbolic link is refused. Nothing ever overwrites an
// existing file.
class SlashCommandFiles {
public:
    static constexpr const char* fileExtension = ".txt";
    // A prompt is typed text: a larger file is refused rather than read into memory.
    static constexpr std::uintmax_t maximumFileSize = 1024 * 1024;

    explicit SlashCommandFiles(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The absolute location of a relative path, or none when it would lie outside the root.
    std::optional<std::filesystem::path> resolve(const std::string& relativePath) const;

    // The file's whole text (UTF-8; a leading byte-order mark is dropped), or none when it is
    // missing, outside the root, not a regular file, over maximumFileSize, unreadable or not
    // UTF-8; each refusal is logged with the relative path.
    std::optional<std::string> readText(const std::string& relativePath) const;
    // The same without the log line: a refusal's reason goes to `refusal`, for a reader of
    // many files that reports them together.
    std::optional<std::string> readText(const std::string& relativePath, std::string& refusal) const;

    // Creates the folder `name` (one sanitised component) directly in the root, and the root
    // when it is missing. An existing folder is no failure. Returns whether it was created.
    bool createFolder(const std::string& name) const;

    // Writes a new file: the text goes into a hidden temporary file in the same folder, which
    // then takes the file's name only when no file has it. Throws SlashCommandFileError.
    void writeNewFile(const std::string& relativePath, const std::string& contents) const;

    // Renames a file without replacing one at the destination. Throws SlashCommandFileError.
    void moveFile(const std::string& fromRelativePath, const std::string& toRelativePath) const;

    // Removes a file; failures are reported as false only.
    bool removeFile(const std::string& relativePath) const;

    // Removes the folder that holds `relativePath` when it is not the root and is empty
    // (hidden entries count). Failures are ignored.
    void removeContainingFolderIfEmpty(const std::string& relativePath) const;

    // The relative paths of every ".txt" file at any depth, hidden entries and the insides of
    // hidden folders skipped, sorted; none when the root cannot be listed at all. Symbolic
    // links are taken only when they lead to a regular file inside the root; names that are
    // not UTF-8 are left out.
    std::optional<std::vector<std::string>> commandFilePaths() const;

    // Removes the temporary files of writes that a process ended before finishing, in every
    // folder of the root. Only those older than a minute: a younger one may be another
    // running process's write. Returns how many were removed.
    int removeStaleTemporaryFiles() const;
    // Whether a file name is that of a temporary file of writeNewFile.
    static bool isTemporaryFileName(const std::string& name);

private:
    std::filesystem::path root_;
};

// A file operation of the slash-command store that did not happen.
class SlashCommandFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tavrin
