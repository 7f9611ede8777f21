#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "commands/FileRevealer.hpp"

namespace tavrin {

// Shows a file in the desktop's file manager with the file selected
// (org.freedesktop.FileManager1.ShowItems on the session bus). When no file manager answers
// there, the folder that holds the file is opened with its default application instead.
// Returns at once; `done` hears, on the main thread, whether the file manager took the
// request, and why nothing was shown when the folder could not be opened either.
class FileManagerReveal {
public:
    struct Result {
        bool shownSelected = false;
        // Empty when the file or its folder was shown.
        std::string failure;
    };
    static constexpr const char* busName = "org.freedesktop.FileManager1";
    static constexpr const char* objectPath = "/org/freedesktop/FileManager1";
    static constexpr const char* interfaceName = "org.freedesktop.FileManager1";

    static void showItem(const std::filesystem::path& file, std::function<void(const Result&)> done = {});

    // A revealer for the lists that offer "Show in File Manager": `failed` hears why a file
    // could not be shown, for the user to read (`failureTitle`, or `failureText` in one line).
    static FileRevealer reportingFailures(std::function<void(const std::string& reason)> failed);
    static constexpr const char* failureTitle = "Could not show the file";
    static std::string failureText(const std::string& reason) { return std::string(failureTitle) + ": " + reason; }
};

}  // namespace tavrin
