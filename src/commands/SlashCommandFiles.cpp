/*
 * Keeps slash-command files inside one root folder and reads, lists, creates, moves and removes
 * them there. Every relative path goes through resolve, which refuses absolute paths, empty, "."
 * and ".." components, dangling symbolic links on the way, and anything whose canonical form is
 * not strictly below the canonical root. Reads open without blocking and refuse non-regular,
 * oversized or non-UTF-8 files with a stated reason. Writes go to a private temporary file in the
 * target's folder that is synced and then renamed without replacing. commandFilePaths walks the
 * tree for files with the command extension, and removeStaleTemporaryFiles clears temporaries that
 * earlier saves left behind.
 */
#include "commands/SlashCommandFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include <glib.h>
#include <glib/gstdio.h>

#include "commands/UnicodeText.hpp"
#include "core/Logger.hpp"

namespace tavrin {
namespace fs = std::filesystem;

namespace {

// Judges the text alone: empty, absolute, containing a NUL, or with an empty, "." or ".."
// component is refused. "a/b" passes; "a//b", "a/" and "a/../b" fail.
bool lexicallySafe(const std::string& relativePath) {
    if (relativePath.empty() || relativePath.front() == '/') return false;
    if (relativePath.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (true) {
        auto slash = relativePath.find('/', start);
        auto part = relativePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Whether `inner` lies strictly below `outer`, comparing whole components.
bool isStrictlyBelow(const fs::path& inner, const fs::path& outer) {
    // Compares component by component: with outer "/r", inner "/r/x" is below, "/rx" is not
    // (component "rx" differs), and "/r" itself is not (nothing follows).
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    // At least one non-empty component must remain past the outer path.
    for (; i != inner.end(); ++i) {
        if (!i->empty()) return true;
    }
    return false;
}

std::string errnoText(int code) { return std::generic_category().message(code); }

// Renames without replacing: renameat2 where the file system has it, else a hard link (which
// also refuses an existing name) and the removal of the old name.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int code = errno;
    // These codes mean the flag or the call is unsupported here; any other error, EEXIST included,
    // is returned as it is.
    if (code != EINVAL && code != ENOSYS && code != ENOTSUP) return code;
    // link fails with EEXIST when the name is taken, so nothing is replaced; the old name is
    // removed only once the new one exists.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

bool writeAll(int fd, const std::string& contents) {
    const char* data = contents.data();
    std::size_t left = contents.size();
    // write may take fewer bytes than asked; the loop continues from where it stopped and retries
    // when interrupted.
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

SlashCommandFiles::SlashCommandFiles(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> SlashCommandFiles::resolve(const std::string& relativePath) const {
    if (!lexicallySafe(relativePath)) return std::nullopt;
    fs::path candidate = root_ / relativePath;
    std::error_code ec;
    // A dangling symbolic link on the way could later lead anywhere.
    fs::path prefix = root_;
    // Components are checked from the root down; the first one not found ends the walk, since
    // nothing deeper can exist.
    for (const auto& part : fs::path(relativePath)) {
        prefix /= part;
        auto status = fs::symlink_status(prefix, ec);
        if (ec) break;  // nothing there (yet)
        if (fs::is_symlink(status) && !fs::exists(prefix, ec)) return std::nullopt;
    }
    ec.clear();
    // weakly_canonical resolves links in the parts that exist and keeps the rest as written, so a
    // file not yet created can still be checked.
    fs::path realRoot = fs::weakly_canonical(root_, ec);
    if (ec) return std::nullopt;
    fs::path realCandidate = fs::weakly_canonical(candidate, ec);
    if (ec) return std::nullopt;
    // With root /r and a link /r/a to /etc, "a/x.md" becomes /etc/x.md and is refused.
    if (!isStrictlyBelow(realCandidate, realRoot)) return std::nullopt;
    // The result is root_ joined with the input, not its canonical form.
    return candidate;
}

std::optional<std::string> SlashCommandFiles::readText(const std::string& relativePath) const {
    std::string refusal;
    auto text = readText(relativePath, refusal);
    // Every refusal names the file, so a user can find why a command is not offered.
    if (!text) Logger::shared().warning("Skipped slash-command file " + relativePath + ": " + refusal);
    return text;
}

std::optional<std::string> SlashCommandFiles::readText(const std::string& relativePath, std::string& refusal) const {
    auto refuse = [&refusal](const std::string& reason) -> std::optional<std::string> {
        refusal = reason;
        return std::nullopt;
    };
    auto path = resolve(relativePath);
    if (!path) return refuse("its path leads outside the slash-command folder");
    // Non-blocking, so that a named pipe in the folder cannot stall the main thread.
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return refuse(errnoText(errno));
    struct stat info {};
    // fstat on the open descriptor checks the very file that was opened, not whatever the name
    // points to later.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse("not a regular file");
    }
    // The size is checked before reading and again afterwards, since the file may change in
    // between.
    if (static_cast<std::uintmax_t>(info.st_size) > maximumFileSize) {
        ::close(fd);
        return refuse("larger than 1 MiB");
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    // Reading stops once more than the limit has arrived, so a growing file cannot fill memory;
    // the check after the loop then refuses it.
    while (text.size() <= maximumFileSize) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return refuse(errnoText(code));
        }
        // A read of zero bytes is end of file.
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // A file that grew while it was read.
    if (text.size() > maximumFileSize) return refuse("larger than 1 MiB");
    // A leading three-byte marker is dropped before the UTF-8 check, so it never reaches the
    // prompt text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    if (!UnicodeText::isValidUtf8(text)) return refuse("not UTF-8 text");
    return text;
}

bool SlashCommandFiles::createFolder(const std::string& name) const {
    // Only a single component is allowed, so a name cannot create nested folders.
    if (name.find('/') != std::string::npos || !resolve(name)) {
        throw SlashCommandFileError("The folder would lie outside the slash-command folder");
    }
    std::error_code ec;
    // create_directories returns false without error when the folder already exists, and that
    // result is passed on.
    bool created = fs::create_directories(root_ / name, ec);
    if (ec) throw SlashCommandFileError("Cannot create the folder: " + ec.message());
    // An existing entry of that name must be a real folder inside the root.
    if (!resolve(name) || !fs::is_directory(fs::symlink_status(root_ / name, ec))) {
        throw SlashCommandFileError("The folder name is taken by something that is not a folder");
    }
    return created;
}

void SlashCommandFiles::writeNewFile(const std::string& relativePath, const std::string& contents) const {
    auto target = resolve(relativePath);
    if (!target) throw SlashCommandFileError("The file would lie outside the slash-command folder");
    // The temporary sits in the target's own folder so the final rename stays on one file system;
    // g_mkstemp_full fills the six X's.
    std::string temporary = (target->parent_path() / ".slash-command-XXXXXX.tmp").string();
    // The user's own prompts: readable by the user only, whatever the umask.
    int fd = g_mkstemp_full(temporary.data(), O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) throw SlashCommandFileError("Cannot write the file: " + errnoText(errno));
    // The data is synced before the rename so the contents are on disk before the name appears.
    bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    // errno is read before close, which could change it.
    const int writeError = errno;
    // A failing close counts as a failed write.
    if (::close(fd) != 0 && written) written = false;
    if (!written) {
        ::unlink(temporary.c_str());
        throw SlashCommandFileError("Cannot write the file: " + errnoText(writeError));
    }
    // Renaming without replacing keeps an existing file of the same name; the temporary is removed
    // on any failure.
    if (int code = renameNoReplace(temporary, *target); code != 0) {
        ::unlink(temporary.c_str());
        if (code == EEXIST) {
            throw SlashCommandFileError("A file named \"" + target->filename().string() +
                                        "\" already exists in that folder");
        }
        throw SlashCommandFileError("Cannot write the file: " + errnoText(code));
    }
}

void SlashCommandFiles::moveFile(const std::string& fromRelativePath, const std::string& toRelativePath) const {
    // Both ends must resolve inside the root; a taken target name is caught by the rename itself.
    auto from = resolve(fromRelativePath);
    auto to = resolve(toRelativePath);
    if (!from || !to) throw SlashCommandFileError("The file would lie outside the slash-command folder");
    if (int code = renameNoReplace(*from, *to); code != 0) {
        if (code == EEXIST) {
            throw SlashCommandFileError("A file named \"" + to->filename().string() +
                                        "\" already exists in that folder");
        }
        if (code == ENOENT) throw SlashCommandFileError("The command file is missing");
        throw SlashCommandFileError("Cannot move the file: " + errnoText(code));
    }
}

bool SlashCommandFiles::removeFile(const std::string& relativePath) const {
    auto path = resolve(relativePath);
    // False both when the path is refused and when unlink fails, a missing file included.
    return path && ::unlink(path->c_str()) == 0;
}

void SlashCommandFiles::removeContainingFolderIfEmpty(const std::string& relativePath) const {
    auto path = resolve(relativePath);
    if (!path) return;
    fs::path folder = path->parent_path();
    // The root itself is never removed.
    if (folder.lexically_normal() == root_.lexically_normal()) return;
    // rmdir removes only an empty folder, hidden entries counted.
    ::rmdir(folder.c_str());
}

std::optional<std::vector<std::string>> SlashCommandFiles::commandFilePaths() const {
    std::error_code ec;
    // nullopt only when the root cannot be listed; subfolders that cannot be opened are skipped
    // instead.
    fs::directory_iterator first(root_, ec);
    if (ec) return std::nullopt;

    std::vector<std::string> found;
    bool skippedBadName = false;
    // Folders still to list, each with its path relative to the root.
    std::vector<std::pair<fs::directory_iterator, std::string>> pending;
    pending.emplace_back(std::move(first), std::string());
    while (!pending.empty()) {
        // Taken from the back, so the walk is depth-first; the order is irrelevant because the
        // result is sorted.
        auto [iterator, prefix] = std::move(pending.back());
        pending.pop_back();
        // An increment error ends only this folder's listing; ec is cleared before the next
        // folder.
        for (; iterator != fs::directory_iterator(); iterator.increment(ec)) {
            if (ec) break;
            const std::string name = iterator->path().filename().string();
            // Hidden entries, the save temporaries among them, are never listed.
            if (name.empty() || name.front() == '.') continue;
            if (!UnicodeText::isValidUtf8(name) || name.find('\0') != std::string::npos) {
                skippedBadName = true;
                continue;
            }
            const std::string relative = prefix.empty() ? name : prefix + "/" + name;
            // The entry's type as the folder listing gave it: no call to the file system per
            // file (the palette lists the whole folder each time it opens).
            std::error_code statusError;
            const bool isLink = iterator->is_symlink(statusError);
            if (statusError) continue;
            // A link to a folder is not descended into, so links cannot make the walk loop or
            // leave the root.
            if (!isLink && iterator->is_directory(statusError)) {
                fs::directory_iterator inner(iterator->path(), ec);
                if (ec) {
                    ec.clear();
                    continue;
                }
                pending.emplace_back(std::move(inner), relative);
                continue;
            }
            auto dot = name.rfind('.');
            // The extension is taken from the last dot: "a.b.c" is judged by ".c", and a name
            // without a dot is skipped.
            if (dot == std::string::npos || name.compare(dot, std::string::npos, fileExtension) != 0) continue;
            if (isLink) {
                // A linked file is kept only if it resolves inside the root and its target is a
                // regular file.
                auto target = resolve(relative);
                if (!target || !fs::is_regular_file(*target, statusError)) continue;
            } else if (!iterator->is_regular_file(statusError)) {
                continue;
            }
            found.push_back(relative);
        }
        ec.clear();
    }
    if (skippedBadName) Logger::shared().warning("Skipped slash-command files whose names are not UTF-8");
    // Sorted byte-wise, so the result does not depend on the order the file system lists entries
    // in.
    std::sort(found.begin(), found.end());
    return found;
}

bool SlashCommandFiles::isTemporaryFileName(const std::string& name) {
    // ".slash-command-" + six letters or digits + ".tmp", as g_mkstemp fills the template.
    static constexpr std::string_view prefix = ".slash-command-";
    static constexpr std::string_view suffix = ".tmp";
    // Fixed length: 15 for the prefix, 6 filled characters and 4 for the suffix, 25 in all.
    if (name.size() != prefix.size() + 6 + suffix.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + 6; ++i) {
        if (!g_ascii_isalnum(name[i])) return false;
    }
    return true;
}

int SlashCommandFiles::removeStaleTemporaryFiles() const {
    // Only files last written more than a minute ago are removed, so a save still being written is
    // left alone.
    constexpr auto staleAfter = std::chrono::minutes(1);
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    std::error_code ec;
    // An error opening or stepping the walk ends it, and the count so far is returned.
    fs::recursive_directory_iterator entries(root_, fs::directory_options::none, ec);
    for (; !ec && entries != fs::recursive_directory_iterator(); entries.increment(ec)) {
        std::error_code statusError;
        // Links and non-regular entries are skipped; only plain files can be removed.
        if (entries->is_symlink(statusError) || !entries->is_regular_file(statusError)) continue;
        // Matched by name alone, so only files that follow the writeNewFile template qualify.
        if (!isTemporaryFileName(entries->path().filename().string())) continue;
        const auto modified = entries->last_write_time(statusError);
        if (statusError || now - modified < staleAfter) continue;
        // Failed removals are neither counted nor reported.
        if (::unlink(entries->path().c_str()) == 0) ++removed;
    }
    if (removed > 0) {
        Logger::shared().info("[SlashCommandFiles] Removed " + std::to_string(removed) +
                              " temporary files left by interrupted saves");
    }
    return removed;
}

}  // namespace tavrin
