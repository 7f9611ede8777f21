#pragma once

#include <filesystem>
#include <functional>

namespace tavrin {

// Shows a file in the desktop's file manager with the file selected
// (org.freedesktop.FileManager1.ShowItems on the session bus). When no file manager answers
// there, the folder that holds the file is opened with its default application instead.
// Returns at once; `done` hears, on the main thread, whether the file manager took the
// request (true) or the folder was opened instead (false, also when that failed).
class FileManagerReveal {
public:
    static constexpr const char* busName = "org.freedesktop.FileManager1";
    static constexpr const char* objectPath = "/org/freedesktop/FileManager1";
    static constexpr const char* interfaceName = "org.freedesktop.FileManager1";

    static void showItem(const std::filesystem::path& file, std::function<void(bool shownSelected)> done = {});
};

}  // namespace tavrin
