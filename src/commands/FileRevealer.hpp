#pragma once

#include <filesystem>
#include <functional>

namespace tavrin {

// Shows a file in the desktop's file manager. The app gives the platform's reveal to the
// slash-command stores that offer "Show in File Manager".
using FileRevealer = std::function<void(const std::filesystem::path& file)>;

}  // namespace tavrin
